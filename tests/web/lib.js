// Shared pieces of the browser tests: a static server on 127.0.0.1 for
// build/web, headless Chromium from the machine (never a downloaded one),
// and the PNG reading for comparisons with the desktop's dumps.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.json': 'application/json' };

// Serves a folder on a free port of 127.0.0.1; resolves to { url, close }.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
  }));
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH');
}

// One browser with its own empty profile (so IndexedDB starts empty).
async function launch(width = 1280, height = 1000) {
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--window-size=${width},${height}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-chromium-'));
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: 'new', args,
                                           userDataDir: profile, defaultViewport: { width, height } });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// The RGB pixels of a PNG without interlace, 8-bit RGB (the dumps) or a
// palette of up to 8 bits a pixel (the saved pictures): { width, height, rgb }.
function readPng(bytes) {
  let at = 8, width = 0, height = 0, depth = 0, colorType = 0, palette = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; colorType = data[9];
      const known = (colorType === 2 && depth === 8) || (colorType === 3 && depth <= 8);
      if (!known || data[12] !== 0) throw new Error('not an 8-bit RGB or palette PNG');
    }
    if (type === 'PLTE') palette = data;
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  if (colorType === 3 && !palette) throw new Error('a palette PNG without its palette');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bitsPerPixel = colorType === 2 ? 24 : depth, unit = Math.max(1, bitsPerPixel >> 3);
  const stride = Math.ceil(width * bitsPerPixel / 8), lines = Buffer.alloc(stride * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = lines.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= unit ? out[x - unit] : 0, b = previous[x], c = x >= unit ? previous[x - unit] : 0;
      let p = line[x];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = p & 255;
    }
    previous = out;
  }
  if (colorType === 2) return { width, height, rgb: lines };
  const rgb = Buffer.alloc(width * height * 3), perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const byte = lines[y * stride + Math.floor(x / perByte)];
      const index = (byte >> ((perByte - 1 - (x % perByte)) * depth)) & mask;
      palette.copy(rgb, (y * width + x) * 3, index * 3, index * 3 + 3);
    }
  }
  return { width, height, rgb };
}

// The canvas's own pixels (its 1x picture) as RGB.
async function canvasPixels(page) {
  const result = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return { width: canvas.width, height: canvas.height, rgb: btoa(text) };
  });
  return { width: result.width, height: result.height, rgb: Buffer.from(result.rgb, 'base64') };
}

// Presses keys by KeyboardEvent.code ('Enter', 'ArrowDown', 'KeyM'), one at a
// time with a pause so that the program takes each at its own poll.
async function press(page, codes, pauseMs = 120) {
  for (const code of codes) {
    await page.keyboard.press(code);
    await new Promise((resolve) => setTimeout(resolve, pauseMs));
  }
}

// Presses a key with a modifier held ('Control', 'F10').
async function chord(page, modifier, code) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(code);
  await page.keyboard.up(modifier);
}

// Waits until the program has waited for the user for quietMs: its queue of
// events empty, its screen unchanged, nothing but polls (as the headless
// script's `idle`).
async function settle(page, quietMs = 300, timeoutMs = 60000) {
  await page.waitForFunction((ms) => Module._kd_web_quiet_ms && Module._kd_web_quiet_ms() >= ms,
                             { timeout: timeoutMs, polling: 50 }, quietMs);
}

// Drops a file onto the page as a drag from the desktop would.
async function drop(page, name, bytes) {
  await page.evaluate((fileName, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, bytes.toString('base64'));
}

module.exports = { serve, launch, readPng, canvasPixels, press, chord, settle, chromiumPath, drop };
