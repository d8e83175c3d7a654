// What the page's test files share: the page served from 127.0.0.1 for the
// tests of a file, a page opened on it, the text screen, the way to the
// main menu and files dropped onto the page.
'use strict';
const { before, after } = require('node:test');
const path = require('path');
const lib = require('./lib.js');

const Repo = path.resolve(__dirname, '..', '..');
const Web = process.env.KD_WEB || path.join(Repo, 'build', 'web');
const Desktop = process.env.KD_DESKTOP || path.join(Repo, 'build', 'run', 'kosmodyn');

let server;
// Serves the page for the tests of the calling file.
function servePage() {
  before(async () => { server = await lib.serve(Web); });
  after(() => server.close());
}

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

// Drops files onto the page as a drag from the desktop would.
async function drop(page, name, bytes) {
  await page.evaluate((fileName, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, bytes.toString('base64'));
}

module.exports = { Repo, Desktop, servePage, openPage, textScreen, toMainMenu, Down, RingsModel, drop };
