// The page's keys and its ends: the browser's own keys, full screen, Print
// Screen, the title, the farewell and a new start.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const lib = require('./lib.js');
const { servePage, openPage, toMainMenu } = require('./page_lib.js');

servePage();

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
