// The page in headless Chromium, served from 127.0.0.1: a run's last picture
// equal to the desktop's dump pixel for pixel, and the canvas's scaling.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const lib = require('./lib.js');
const { Repo, Desktop, servePage, openPage, toMainMenu, RingsModel } = require('./page_lib.js');

servePage();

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
