// Where the time of a run goes, the page against the headless desktop in one
// run: 2 x 5,460 particles in tails as fast as the host can, split into the
// step kernel, the plot and the rest. The page is sampled by Chromium's own
// profiler (the DevTools protocol), the desktop by perf; each phase is shown
// as microseconds per step, so that the two compare directly.
//
// Usage: node bench/web_profile.js. KD_WEB names a page built with function
// names (emcmake cmake ... -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs),
// KD_DESKTOP the desktop program; perf must be on PATH.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync, execFileSync } = require('child_process');
const lib = require('../tests/web/lib.js');

const Repo = path.resolve(__dirname, '..');
const Web = process.env.KD_WEB || path.join(Repo, 'build', 'web-profile');
const Desktop = process.env.KD_DESKTOP || path.join(Repo, 'build', 'run', 'kosmodyn');
const SimRecord = path.join(path.dirname(path.dirname(Desktop)), 'sim-record');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const RunSteps = 30000;

// The phase of a function, by its name: the kernel (the particle step and
// its blocks), the plot (the projection and the pixel stores), the rest.
function phaseOf(name) {
  if (/ParticleStep|WasmPairs|WasmGroups|PortableBlock|Avx2Block|StepInBlocks|StepParticles/.test(name)) return 'kernel';
  if (/PlotParticles|Project/.test(name)) return 'plot';
  if (name === '(idle)') return 'idle';
  return 'rest';
}

function benchRecord(folder, steps) {
  const file = path.join(folder, 'BENCH.SIM');
  execFileSync(SimRecord, [file, 'random1=5460', 'random2=5460', 'display=tails', `steps=${steps}`]);
  return fs.readFileSync(file);
}

// Self time in ms of each phase, and the top functions, from a CDP profile.
function pagePhases(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const selfMs = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const name = byId.get(profile.samples[i]).callFrame.functionName || '(anonymous)';
    selfMs.set(name, (selfMs.get(name) || 0) + profile.timeDeltas[i] / 1000);
  }
  return selfMs;
}

async function profilePage() {
  const server = await lib.serve(Web);
  const browser = await lib.launch(1920, 1080);
  try {
    let page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.kdFirstFrameMs !== undefined, { timeout: 20000 });
    await lib.settle(page, 500);
    const record = benchRecord(fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-profile-')), RunSteps);
    await page.evaluate((bytes) => Module.FS.writeFile('/kosmodyn/BENCH.SIM', new Uint8Array(bytes)), Array.from(record));
    await page.waitForFunction(() => window.kdStoredUpToMs > window.kdLastChangeMs);
    await page.close();
    page = await browser.newPage();
    await page.goto(server.url + '?file=BENCH.SIM');
    await page.waitForFunction(() => window.kdStats && kdStats().graphicsPolls > 5, { timeout: 60000 });
    await lib.chord(page, 'Control', 'F10');
    await page.waitForFunction(() => / - max$/.test(document.title));
    await sleep(500);  // past the first moments at full speed
    const cdp = await page.target().createCDPSession();
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    const steps = () => page.evaluate(() => kdStats().graphicsPolls);
    const before = await steps();
    await cdp.send('Profiler.start');
    await sleep(1500);
    const { profile } = await cdp.send('Profiler.stop');
    const after = await steps();
    if (after >= RunSteps) throw new Error('the run ended within the profile: make it longer');
    await page.close();
    return { selfMs: pagePhases(profile), steps: after - before };
  } finally {
    await browser.close();
    server.close();
  }
}

// The desktop program headless under perf: self time of each symbol.
function profileDesktop() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-profile-'));
  try {
    for (const name of ['KOSMODYN.HEL', 'KOSMODYN.EIN']) fs.copyFileSync(path.join(path.dirname(Desktop), name), path.join(folder, name));
    fs.symlinkSync(Desktop, path.join(folder, 'kosmodyn'));
    fs.writeFileSync(path.join(folder, 'script.txt'), '');
    const steps = 4000;
    benchRecord(folder, steps);
    const env = { ...process.env, KOSMODYN_PLATFORM: 'headless', KOSMODYN_SCRIPT: 'script.txt' };
    const run = spawnSync('perf', ['record', '-q', '-e', 'task-clock', '-F', '5000', '-o', 'perf.data', './kosmodyn', 'BENCH'], { cwd: folder, env });
    if (run.status !== 0) throw new Error('perf record failed: ' + run.stderr);
    const report = execFileSync('perf', ['report', '-i', 'perf.data', '--stdio', '--no-children', '-F', 'period,sym',
                                         '--percent-limit', '0'], { cwd: folder, maxBuffer: 1 << 26 }).toString();
    const selfMs = new Map();
    for (const line of report.split('\n')) {
      const m = /^\s*(\d+)\s+\[[.k]\]\s+(.*)$/.exec(line);
      if (m) selfMs.set(m[2].trim(), (selfMs.get(m[2].trim()) || 0) + Number(m[1]) / 1e6);  // period: ns of task-clock
    }
    return { selfMs, steps };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function summarise(label, { selfMs, steps }) {
  const phases = { kernel: 0, plot: 0, rest: 0, idle: 0 };
  for (const [name, ms] of selfMs) phases[phaseOf(name)] += ms;
  const top = [...selfMs].sort((a, b) => b[1] - a[1]).slice(0, 8);
  const us = (ms) => (ms * 1000 / steps).toFixed(1);
  const busy = phases.kernel + phases.plot + phases.rest;
  console.log(`${label}: ${steps} steps; us per step: kernel ${us(phases.kernel)}, plot ${us(phases.plot)}, ` +
              `rest ${us(phases.rest)}, idle ${us(phases.idle)}; busy ${us(busy)}`);
  for (const [name, ms] of top) console.log(`    ${us(ms).padStart(7)} us  ${name.slice(0, 100)}`);
  return { kernel: phases.kernel * 1000 / steps, plot: phases.plot * 1000 / steps,
           rest: (phases.rest + phases.idle) * 1000 / steps };
}

async function main() {
  const page = summarise('page', await profilePage());
  const desktop = summarise('desktop', profileDesktop());
  const total = (p) => p.kernel + p.plot + p.rest;
  console.log(`ratio (desktop / page time per step): ${(total(desktop) / total(page)).toFixed(2)}; ` +
              `per phase: kernel ${(desktop.kernel / page.kernel).toFixed(2)}, plot ${(desktop.plot / page.plot).toFixed(2)}, ` +
              `rest ${(desktop.rest / page.rest).toFixed(2)}`);
  console.log(`for 0.7 the page may spend ${(total(desktop) / 0.7).toFixed(1)} us per step in all ` +
              `(now ${total(page).toFixed(1)})`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
