// The page's files: a saved file outlives a reload, and Open lists it.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const lib = require('./lib.js');
const { servePage, openPage, textScreen, toMainMenu, Down } = require('./page_lib.js');

servePage();

test('a saved file is in the folder after a reload, and Open lists it', async () => {
  const browser = await lib.launch();
  try {
    let page = await openPage(browser);
    await toMainMenu(page);
    // Save (the fifth item), the name WEBTEST.
    await lib.press(page, ['Home', ...Down(4), 'Enter']);
    await lib.settle(page);
    await lib.press(page, ['KeyW', 'KeyE', 'KeyB', 'KeyT', 'KeyE', 'KeyS', 'KeyT', 'Enter']);
    await lib.settle(page);
    // Stored in the browser within 1 s of the program's last write.
    await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs, { timeout: 5000 });
    const delay = await page.evaluate(() => window.kdLastSyncMs - window.kdLastChangeMs);
    assert.ok(delay < 1000, `stored ${delay} ms after the write`);
    assert.ok(await page.$$eval('#file-list a', (links) => links.some((a) => a.textContent === 'WEBTEST.SIM' && a.download === 'WEBTEST.SIM')));
    await page.close();

    page = await openPage(browser);
    await toMainMenu(page);
    await lib.press(page, ['Home', ...Down(3), 'Enter']);  // Open
    await lib.settle(page);
    const screen = (await textScreen(page)).join('\n');
    assert.match(screen, /WEBTEST \.SIM/);
  } finally {
    await browser.close();
  }
});
