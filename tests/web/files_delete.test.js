// The page's delete in headless Chromium: a file the user made goes to
// Deleted, from where "undo" brings it back, also after a reload; the
// shipped examples, unchanged, are deleted at once and come back with the
// page; "delete for good" deletes for good.
'use strict';
const assert = require('node:assert');
const { test, before, after } = require('node:test');
const fs = require('fs');
const path = require('path');
const lib = require('./lib.js');

const Repo = path.resolve(__dirname, '..', '..');
const Web = process.env.KD_WEB || path.join(Repo, 'build', 'web');

let server;
before(async () => { server = await lib.serve(Web); });
after(() => server.close());

async function openPage(browser) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => { if (error.message !== 'ExitStatus') console.log('page error:', error.message); });
  // A dialog would hold the page: none may come.
  page.on('dialog', async (dialog) => { console.log('unexpected dialog:', dialog.message()); await dialog.dismiss(); });
  await page.goto(server.url);
  await page.waitForFunction(() => window.kdFirstFrameMs !== undefined, { timeout: 20000 });
  await page.waitForFunction(() => document.querySelectorAll('#file-list li').length > 0, { timeout: 20000 });
  return page;
}

const listed = (page, list) => page.$$eval(`#${list} li`, (items) => items.map((li) => li.firstChild.textContent));
const message = (page) => page.$eval('#files-message', (p) => p.textContent);
const bytesOf = (page, name) => page.evaluate((n) => Array.from(Module.FS.readFile('/kosmodyn/' + n)), name);

async function click(page, list, name, label) {
  await page.$$eval(`#${list} li`, (items, n, l) => {
    const item = items.find((li) => li.firstChild.textContent === n);
    [...item.querySelectorAll('button')].find((b) => b.textContent === l).click();
  }, name, label);
}

async function drop(page, name, bytes) {
  await page.$eval('#files-message', (p) => { p.textContent = ''; });
  await lib.drop(page, name, bytes);
  await page.waitForFunction(() => document.getElementById('files-message').textContent !== '', { timeout: 5000 });
}

async function stored(page) {
  await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs, { timeout: 5000 });
}

test('delete keeps what the user made for an undo that outlives a reload; shipped examples come back', async () => {
  const browser = await lib.launch();
  try {
    const merger = fs.readFileSync(path.join(Repo, 'data', 'MERGER.SIM'));
    let page = await openPage(browser);
    await drop(page, 'MINE.SIM', merger);
    assert.match(await message(page), /^MINE\.SIM uploaded$/);
    await drop(page, 'RETROGRD.SIM', merger);  // an example the user changed is the user's
    assert.match(await message(page), /^RETROGRD\.SIM replaced$/);

    const cases = [
      ['MINE.SIM', /^MINE\.SIM deleted: "undo"/, true],
      ['RETROGRD.SIM', /^RETROGRD\.SIM deleted: "undo"/, true],
      ['PROGRADE.SIM', /^PROGRADE\.SIM deleted \(it comes back with the page\)$/, false],
    ];
    for (const [name, said, kept] of cases) {
      await click(page, 'file-list', name, 'delete');
      assert.match(await message(page), said, name);
      assert.ok(!(await listed(page, 'file-list')).includes(name), name);
      assert.strictEqual((await listed(page, 'deleted-list')).includes(name), kept, name);
    }
    await stored(page);
    await page.close();

    // After a reload: the examples are back as shipped, the user's files wait under Deleted.
    page = await openPage(browser);
    const files = await listed(page, 'file-list');
    assert.ok(files.includes('PROGRADE.SIM') && !files.includes('MINE.SIM'), files.join(' '));
    assert.deepStrictEqual(Buffer.from(await bytesOf(page, 'RETROGRD.SIM')),
                           fs.readFileSync(path.join(Repo, 'data', 'RETROGRD.SIM')));
    assert.deepStrictEqual(await listed(page, 'deleted-list'), ['MINE.SIM', 'RETROGRD.SIM']);
    assert.ok(await page.$eval('#deleted', (section) => !section.hidden));

    await click(page, 'deleted-list', 'MINE.SIM', 'undo');
    assert.match(await message(page), /^MINE\.SIM is back$/);
    assert.deepStrictEqual(Buffer.from(await bytesOf(page, 'MINE.SIM')), merger);
    // The shipped RETROGRD.SIM came back meanwhile: the user's older one does not go over it.
    await click(page, 'deleted-list', 'RETROGRD.SIM', 'undo');
    assert.match(await message(page), /^RETROGRD\.SIM exists again/);
    await click(page, 'deleted-list', 'RETROGRD.SIM', 'delete for good');
    assert.match(await message(page), /^RETROGRD\.SIM deleted for good$/);
    assert.deepStrictEqual(await listed(page, 'deleted-list'), []);
    assert.ok(await page.$eval('#deleted', (section) => section.hidden));
    // The program's Open list does not show the folder of deleted files.
    assert.ok(!(await listed(page, 'file-list')).some((name) => name.startsWith('.')));
    await stored(page);
    await page.close();

    page = await openPage(browser);
    assert.ok((await listed(page, 'file-list')).includes('MINE.SIM'));
    assert.deepStrictEqual(await listed(page, 'deleted-list'), []);
  } finally {
    await browser.close();
  }
});
