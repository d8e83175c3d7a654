// What the page's benchmarks share: the record of the run they time (the
// largest random discs in tails), a folder for the desktop program, and the
// page running that record as fast as the host can.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const Repo = path.resolve(__dirname, '..');
const Web = process.env.KD_WEB || path.join(Repo, 'build', 'web');
const Desktop = process.env.KD_DESKTOP || path.join(Repo, 'build', 'run', 'kosmodyn');
const SimRecord = path.join(path.dirname(path.dirname(Desktop)), 'sim-record');
const RunSteps = 30000;  // the longest run a record holds
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The largest random discs in tails: steps is what changes between runs.
function benchRecord(folder, steps) {
  const file = path.join(folder, 'BENCH.SIM');
  execFileSync(SimRecord, [file, 'random1=5460', 'random2=5460', 'display=tails', `steps=${steps}`]);
  return fs.readFileSync(file);
}

// A fresh folder with the desktop program (linked) and its texts.
function desktopFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-bench-'));
  for (const name of ['KOSMODYN.HEL', 'KOSMODYN.EIN']) fs.copyFileSync(path.join(path.dirname(Desktop), name), path.join(folder, name));
  fs.symlinkSync(Desktop, path.join(folder, 'kosmodyn'));
  return folder;
}

// Stores the longest record in the page's folder (page: a loaded page, which
// is closed), opens it by the address in a new page and switches to as fast
// as the host can (Ctrl+F10); resolves to the new page once its title says so.
async function startPageRun(browser, url, page) {
  const record = benchRecord(fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-bench-')), RunSteps);
  await page.evaluate((bytes) => Module.FS.writeFile('/kosmodyn/BENCH.SIM', new Uint8Array(bytes)), Array.from(record));
  await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs);
  await page.close();
  const run = await browser.newPage();
  await run.goto(url + '?file=BENCH.SIM');
  await run.waitForFunction(() => window.kdStats && kdStats().graphicsPolls > 5, { timeout: 60000 });
  await run.keyboard.down('Control');
  await run.keyboard.press('F10');
  await run.keyboard.up('Control');
  await run.waitForFunction(() => / - max$/.test(document.title));
  return run;
}

module.exports = { Repo, Web, Desktop, RunSteps, sleep, benchRecord, desktopFolder, startPageRun };
