// A full storage quota: the page's save fails with the program's message and
// the older file stays, in the program and in the browser.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const fs = require('fs');
const path = require('path');
const lib = require('./lib.js');
const { Repo, servePage, openPage, textScreen, toMainMenu, Down, drop } = require('./page_lib.js');

servePage();

test('a full storage quota: the save fails with the program\'s message and the older file stays everywhere', async () => {
  const browser = await lib.launch();
  try {
    let page = await openPage(browser);
    await toMainMenu(page);
    // An older FULL.SIM (MERGER's values), stored.
    const older = fs.readFileSync(path.join(Repo, 'data', 'MERGER.SIM'));
    await drop(page, 'FULL.SIM', older);
    await page.waitForFunction(() => document.getElementById('files-message').textContent === 'FULL.SIM uploaded');
    await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs);
    // The browser's storage refuses more, as at a full quota: the store's
    // transaction is aborted and IndexedDB keeps what it had.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        if (!window.kdStorageFull) return put.apply(this, arguments);
        this.transaction.abort();
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
      window.kdStorageFull = true;
    });
    // Save (the fifth item) as FULL, yes to Overwrite: the program's own message.
    await lib.press(page, ['Home', ...Down(4), 'Enter']);
    await lib.settle(page);
    await lib.press(page, ['KeyF', 'KeyU', 'KeyL', 'KeyL', 'Enter']);
    await lib.settle(page);
    assert.match((await textScreen(page)).join('\n'), /already exists!\s+Overwrite\?/);
    await lib.press(page, ['Enter']);
    await lib.settle(page);
    assert.match((await textScreen(page)).join('\n'), /Error in writing FULL\.SIM!/);
    assert.match(await page.$eval('#files-message', (p) => p.textContent), /did not store the latest changes \(QuotaExceededError\)/);
    const bytesOf = (p) => p.evaluate(() => Array.from(Module.FS.readFile('/kosmodyn/FULL.SIM')));
    assert.deepStrictEqual(Buffer.from(await bytesOf(page)), older);
    await page.close();
    // What the browser keeps is the older file too.
    page = await openPage(browser);
    assert.deepStrictEqual(Buffer.from(await bytesOf(page)), older);
  } finally {
    await browser.close();
  }
});
