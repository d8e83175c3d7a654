// The page in headless Chromium, served from 127.0.0.1: a run's last picture
// equal to the desktop's dump pixel for pixel, files that outlive a reload,
// uploads, printing, a file named in the address, the farewell.
'use strict';
const assert = require('node:assert');
const { test, before, after } = require('node:test');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const lib = require('./lib.js');

const Repo = path.resolve(__dirname, '..', '..');
const Web = process.env.KD_WEB || path.join(Repo, 'build', 'web');
const Desktop = process.env.KD_DESKTOP || path.join(Repo, 'build', 'run', 'kosmodyn');

let server;
before(async () => { server = await lib.serve(Web); });
after(() => server.close());

async function openPage(browser, query = '') {
  const page = await browser.newPage();
  // emscripten ends the program by throwing ExitStatus; anything else is a fault.
  page.on('pageerror', (error) => { if (error.message !== 'ExitStatus') console.log('page error:', error.message); });
  await page.evaluateOnNewDocument(() => {
    window.kdPrinted = [];
    window.print = () => window.kdPrinted.push(document.getElementById('print-out').textContent);
  });
  await page.goto(server.url + query);
  // The program's first frame, or its end before any (a start that fails).
  await page.waitForFunction(() => window.kdFirstFrameMs !== undefined || !document.getElementById('farewell').hidden,
                             { timeout: 20000 });
  return page;
}

// The text screen as 25 strings (the ASCII part of code page 437).
async function textScreen(page) {
  return page.evaluate(() => {
    const cells = Module.HEAPU8.subarray(Module._kd_web_text_cells(), Module._kd_web_text_cells() + 4000);
    const rows = [];
    for (let row = 0; row < 25; ++row) {
      let line = '';
      for (let column = 0; column < 80; ++column) {
        const ch = cells[(row * 80 + column) * 2];
        line += ch >= 32 && ch < 127 ? String.fromCharCode(ch) : ' ';
      }
      rows.push(line);
    }
    return rows;
  });
}

// The title fades in for 3 s; a key then leads to the main menu.
async function toMainMenu(page) {
  await lib.settle(page, 800);
  await lib.press(page, ['Space']);
  await lib.settle(page);
}

const Down = (n) => Array(n).fill('ArrowDown');
// Random discs are seeded from the time of day, rings are not.
// MODEL, concentric rings, back to the main menu.
const RingsModel = [['ArrowDown', 'Enter'], [...Down(8), 'Enter'], ['End', 'Enter'], ['Escape']];

test('the last picture of a rings run equals the desktop\'s dump-graphics', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-desktop-'));
  for (const name of fs.readdirSync(path.join(Repo, 'data'))) fs.copyFileSync(path.join(Repo, 'data', name), path.join(folder, name));
  fs.symlinkSync(Desktop, path.join(folder, 'kosmodyn'));
  const script = 'key Space\nidle\nkey Down\nkey Enter\nidle\n' + 'key Down\n'.repeat(8) +
                 'key Enter\nidle\nkey End\nkey Enter\nidle\nkey Esc\nidle\nkey Home\nkey Enter\nidle\ndump-graphics final.png\n';
  fs.writeFileSync(path.join(folder, 'script.txt'), script);
  spawnSync('./kosmodyn', [], { cwd: folder, env: { ...process.env, KOSMODYN_PLATFORM: 'headless', KOSMODYN_SCRIPT: 'script.txt' } });
  const want = lib.readPng(fs.readFileSync(path.join(folder, 'final.png')));
  fs.rmSync(folder, { recursive: true, force: true });

  const browser = await lib.launch();
  try {
    const page = await openPage(browser);
    await toMainMenu(page);
    for (const keys of RingsModel) {
      await lib.press(page, keys);
      await lib.settle(page);
    }
    // Start, then as fast as the host can (Ctrl+F10), so that the run of
    // 1968 steps takes a moment; the title tells the run's progress.
    await lib.press(page, ['Home', 'Enter']);
    await page.waitForFunction(() => kdStats().graphicsPolls > 2);
    await lib.chord(page, 'Control', 'F10');
    await page.waitForFunction(() => / - step \d+ of 1968/.test(document.title), { timeout: 10000 });
    await lib.settle(page, 1000, 120000);  // the final pause
    const got = await lib.canvasPixels(page);
    assert.deepStrictEqual([got.width, got.height], [640, 480]);
    let differing = 0;
    for (let i = 0; i < want.rgb.length; i += 3) if (want.rgb.compare(got.rgb, i, i + 3, i, i + 3) !== 0) ++differing;
    assert.strictEqual(differing, 0, 'pixels that differ from the desktop\'s');
    // The canvas is scaled by whole multiples and kept sharp.
    const style = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return [getComputedStyle(canvas).imageRendering, canvas.getBoundingClientRect().width,
              canvas.getBoundingClientRect().height];
    });
    assert.strictEqual(style[0], 'pixelated');
    assert.ok(Number.isInteger(style[1] / 640) && style[2] / style[1] === 0.75, 'scaled ' + style.slice(1));
  } finally {
    await browser.close();
  }
});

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

// Drops files onto the page as a drag from the desktop would.
async function drop(page, name, bytes) {
  await page.evaluate((fileName, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, bytes.toString('base64'));
}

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

test('keys the browser keeps are left to it; the program takes the rest; Alt+Enter is full screen', async () => {
  const browser = await lib.launch();
  try {
    const page = await openPage(browser);
    await toMainMenu(page);
    const prevented = (code, key, ctrlKey, altKey = false) => page.evaluate((c, k, ctrl, alt) => {
      const event = new KeyboardEvent('keydown', { code: c, key: k, ctrlKey: ctrl, altKey: alt, bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    }, code, key, ctrlKey, altKey);
    assert.strictEqual(await prevented('KeyW', 'w', true), false, 'Ctrl+W');
    assert.strictEqual(await prevented('KeyT', 't', true), false, 'Ctrl+T');
    assert.strictEqual(await prevented('F5', 'F5', false), true, 'F5');
    assert.strictEqual(await prevented('KeyZ', 'z', true), true, 'Ctrl+Z');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  } finally {
    await browser.close();
  }
});

test('Print Screen opens the print dialog with the text page; the title; the farewell and a new start', async () => {
  const browser = await lib.launch();
  try {
    const page = await openPage(browser);
    assert.strictEqual(await page.title(), 'Kosmodyn');
    await toMainMenu(page);
    await lib.press(page, ['PrintScreen']);
    await page.waitForFunction(() => window.kdPrinted.length > 0, { timeout: 5000 });
    const printed = await page.evaluate(() => window.kdPrinted[0]);
    assert.match(printed, /Start/);
    assert.match(printed, /Introduction/);
    // Quit: the last item.
    await lib.press(page, ['End', 'Enter']);
    await page.waitForSelector('#farewell:not([hidden])', { timeout: 10000 });
    assert.match(await page.$eval('#farewell-text', (p) => p.textContent), /Thank you for watching galaxies meet\./);
    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await page.waitForFunction(() => window.kdFirstFrameMs !== undefined, { timeout: 20000 });
    assert.strictEqual(await page.$eval('#farewell', (f) => f.hidden), true);
  } finally {
    await browser.close();
  }
});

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
