// Where the time of a run goes, the page against the headless desktop in one
// run: 2 x 5,460 particles in tails as fast as the host can, split into the
// step kernel, the plot and the rest. The page is sampled by Chromium's own
// profiler (the DevTools protocol), the desktop by perf; each phase is shown
// as microseconds per step, so that the two compare directly.
//
// Usage: make web-profile, which builds the page with function names
// (--profiling-funcs) and runs this with KD_WEB naming it and KD_DESKTOP the
// desktop program, as for web_bench.js; perf must be on PATH.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync, execFileSync } = require('child_process');
const lib = require('../tests/web/lib.js');
const { Web, RunSteps, sleep, benchRecord, desktopFolder, startPageRun } = require('./web_run.js');

// The phase of a function, by its name: the kernel (the particle step and
// its blocks), the plot (the projection and the pixel stores), the rest.
function phaseOf(name) {
  if (/ParticleStep|WasmPairs|WasmGroups|PortableBlock|Avx2Block|StepInBlocks|StepParticles/.test(name)) return 'kernel';
  if (/PlotParticles|Project/.test(name)) return 'plot';
  if (name === '(idle)') return 'idle';
  return 'rest';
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
    page = await startPageRun(browser, server.url, page);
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
    const selfMs = pagePhases(profile);
    if (![...selfMs.keys()].some((name) => phaseOf(name) === 'kernel'))
      throw new Error('the page has no function names: build it with make web-profile');
    return { selfMs, steps: after - before };
  } finally {
    await browser.close();
    server.close();
  }
}

// The desktop program headless under perf: self time of each symbol.
function profileDesktop() {
  const folder = desktopFolder();
  try {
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
  const budget = total(desktop) / 0.7;
  console.log(`for 0.7 the page may spend ${budget.toFixed(1)} us per step in all (now ${total(page).toFixed(1)}); ` +
              `with its plot and rest as they are, the kernel may take ${(budget - page.plot - page.rest).toFixed(1)} ` +
              `(now ${page.kernel.toFixed(1)}), or with its kernel as it is, the plot ` +
              `${(budget - page.kernel - page.rest).toFixed(1)} (now ${page.plot.toFixed(1)})`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
