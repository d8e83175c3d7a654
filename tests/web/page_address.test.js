// A parameter file named in the page's address, as on the command line.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const lib = require('./lib.js');
const { servePage, openPage, toMainMenu } = require('./page_lib.js');

servePage();

test('a parameter file named in the address starts like the command line; a damaged one is refused', async () => {
  const browser = await lib.launch();
  try {
    const page = await openPage(browser, '?file=PROGRADE.SIM');
    // After the title, the run; the page's title tells which.
    await page.waitForFunction(() => /^Kosmodyn - PROGRADE\.SIM - step \d+ of 1600/.test(document.title), { timeout: 30000 });
    await page.evaluate(() => Module.FS.writeFile('/kosmodyn/BAD.SIM', new Uint8Array(149)));
    await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs);
    await page.close();
    // A damaged one: the program's message, and it goes on to its title.
    const damaged = await openPage(browser, '?file=BAD.SIM');
    await damaged.waitForFunction(() => document.getElementById('files-message').textContent !== '');
    assert.strictEqual(await damaged.$eval('#files-message', (p) => p.textContent), 'Error reading BAD.SIM');
    await toMainMenu(damaged);
    await damaged.close();
    // A missing one ends with the program's own message.
    const missing = await openPage(browser, '?file=NOSUCH');
    await missing.waitForSelector('#farewell:not([hidden])', { timeout: 20000 });
    assert.match(await missing.$eval('#farewell-text', (p) => p.textContent), /Error reading NOSUCH/);
    // A name with a folder is not given to the program.
    const folder = await openPage(browser, '?file=../etc/passwd');
    assert.match(await folder.$eval('#files-message', (p) => p.textContent), /not a file name of the program's folder/);
  } finally {
    await browser.close();
  }
});
