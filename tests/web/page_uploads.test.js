// Uploads to the page by its file input and by drag and drop; downloads and
// deletes in its file panel.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const fs = require('fs');
const os = require('os');
const path = require('path');
const lib = require('./lib.js');
const { Repo, servePage, openPage, toMainMenu, drop } = require('./page_lib.js');

servePage();

test('uploads by the file input and by drag and drop: damaged files and long names are refused', async () => {
  const browser = await lib.launch();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-upload-'));
  try {
    const page = await openPage(browser);
    await toMainMenu(page);
    const merger = fs.readFileSync(path.join(Repo, 'data', 'MERGER.SIM'));
    const cases = [
      ['input', 'BROKEN.SIM', Buffer.alloc(149, 3), /^Error reading BROKEN\.SIM$/],
      ['input', 'WRONG.SIM', Buffer.alloc(150, 255), /^Error reading WRONG\.SIM$/],
      ['input', 'much too long.SIM', merger, /is not a parameter file name/],
      ['drop', 'NINECHARS.SIM', merger, /is not a parameter file name/],
      ['drop', 'PICTURE.PCX', merger, /is not a parameter file name/],
      ['input', 'mine.sim', merger, /^MINE\.SIM uploaded$/],
      ['drop', 'DROPPED.SIM', merger, /^DROPPED\.SIM uploaded$/],
      ['drop', 'DROPPED.SIM', Buffer.alloc(10), /^Error reading DROPPED\.SIM$/],
      ['drop', 'MINE.SIM', fs.readFileSync(path.join(Repo, 'data', 'PROGRADE.SIM')), /^MINE\.SIM replaced$/],
    ];
    for (const [how, name, bytes, message] of cases) {
      await page.$eval('#files-message', (p) => { p.textContent = ''; });
      if (how === 'drop') {
        await drop(page, name, bytes);
      } else {
        fs.writeFileSync(path.join(folder, name), bytes);
        await (await page.$('#upload')).uploadFile(path.join(folder, name));
      }
      await page.waitForFunction(() => document.getElementById('files-message').textContent !== '', { timeout: 5000 });
      assert.match(await page.$eval('#files-message', (p) => p.textContent), message, `${how} ${name}`);
    }
    const names = await page.$$eval('#file-list a', (links) => links.map((a) => a.textContent));
    for (const name of ['MINE.SIM', 'DROPPED.SIM']) assert.ok(names.includes(name), names.join(' '));
    for (const name of ['BROKEN.SIM', 'WRONG.SIM', 'PICTURE.PCX', 'UPLOAD.$$$']) assert.ok(!names.includes(name), names.join(' '));
    // The download link gives the file's bytes; the damaged drop left the good one.
    const bytesOf = (name) => page.evaluate((n) => Array.from(Module.FS.readFile('/kosmodyn/' + n)), name);
    assert.deepStrictEqual(Buffer.from(await bytesOf('DROPPED.SIM')), merger);
    assert.deepStrictEqual(Buffer.from(await bytesOf('MINE.SIM')), fs.readFileSync(path.join(Repo, 'data', 'PROGRADE.SIM')));
    const downloads = path.join(folder, 'downloads');
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.$$eval('#file-list a', (links) => links.find((a) => a.textContent === 'MINE.SIM').click());
    const downloaded = path.join(downloads, 'MINE.SIM');
    for (let i = 0; i < 50 && !fs.existsSync(downloaded); ++i) await new Promise((resolve) => setTimeout(resolve, 100));
    assert.deepStrictEqual(fs.readFileSync(downloaded), fs.readFileSync(path.join(Repo, 'data', 'PROGRADE.SIM')));
    // Delete takes it away again.
    await page.$$eval('#file-list li', (items) => items.find((li) => li.textContent.startsWith('MINE.SIM')).querySelector('button').click());
    assert.ok(!(await page.$$eval('#file-list a', (links) => links.map((a) => a.textContent))).includes('MINE.SIM'));
  } finally {
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
