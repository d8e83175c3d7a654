// The page against the desktop program on this machine, in one run: the
// first frame of the title, the size of the .wasm, the steps per second of a
// run of 2 x 5,460 particles in tails as fast as the host can, and what a
// waiting screen costs. Usage (after make web): node bench/web_bench.js
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn, spawnSync, execFileSync } = require('child_process');
const lib = require('../tests/web/lib.js');
const { Web, Desktop, RunSteps, sleep, benchRecord, desktopFolder, startPageRun } = require('./web_run.js');

// The desktop program headless from the command line: its steps per second
// from two runs of different length (start-up and the end cancel out).
function desktopStepsPerSecond() {
  const folder = desktopFolder();
  try {
    fs.writeFileSync(path.join(folder, 'script.txt'), '');
    const seconds = (steps) => {
      benchRecord(folder, steps);
      const times = [];
      for (let i = 0; i < 5; ++i) {
        const start = process.hrtime.bigint();
        const run = spawnSync('./kosmodyn', ['BENCH'], { cwd: folder, env: { ...process.env, KOSMODYN_PLATFORM: 'headless', KOSMODYN_SCRIPT: 'script.txt' } });
        if (run.status !== 0) throw new Error('the desktop run failed: ' + run.stdout + run.stderr);
        times.push(Number(process.hrtime.bigint() - start) / 1e9);
      }
      return times.sort((a, b) => a - b)[2];  // the median
    };
    // The longer run lasts about as long as the page's measured stretch.
    const few = 100, many = 4100;
    return (many - few) / (seconds(many) - seconds(few));
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The desktop window under Xvfb, as fast as the host can (Ctrl+F10): its
// steps per second from the step its title bar shows. The title changes at
// most every 250 ms and a fast host ends the longest run a record holds
// (30,000 steps) within 3 s, so the title is read every 20 ms and only its
// changes count, each at the moment it was first seen: the steps between the
// first and the last change before the end, over the time between them.
const WindowSteps = `
cd "$1" && ./kosmodyn BENCH >/dev/null 2>&1 & pid=$!
for i in $(seq 100); do w=$(xdotool search --name '^Kosmodyn' 2>/dev/null | head -1); [ -n "$w" ] && break; sleep 0.1; done
for i in $(seq 200); do xdotool getwindowname "$w" | grep -q ' - step ' && break; sleep 0.1; done
xdotool key --window "$w" ctrl+F10; sleep 0.3
for i in $(seq 250); do
  step=$(xdotool getwindowname "$w" 2>/dev/null | sed -n 's/.* - step \\([0-9]*\\) of.*/\\1/p')
  [ -n "$step" ] || break
  echo "$step $(date +%s%N)"; sleep 0.02
done
kill $pid; wait $pid 2>/dev/null`;
function desktopWindowStepsPerSecond() {
  const folder = desktopFolder();
  try {
    benchRecord(folder, RunSteps);
    // -noreset: the server would reset as a polling xdotool call leaves and turn away the program connecting then.
    const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24 -noreset', 'bash', '-c', WindowSteps, '_', folder], { timeout: 60000 });
    const changes = [];
    let previous = null;
    for (const line of run.stdout.toString().trim().split('\n')) {
      const [step, ns] = line.split(' ').map(Number);
      if (!(step > 0 && step < RunSteps)) continue;
      if (previous !== null && step > previous) changes.push({ step, ns });
      previous = step;
    }
    if (changes.length < 3) return NaN;
    const first = changes[0], last = changes[changes.length - 1];
    return (last.step - first.step) / ((last.ns - first.ns) / 1e9);
  } catch (e) {
    return NaN;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// CPU time of a process in seconds (user and system), from /proc.
const ClockTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ClockTicks;
}

// The desktop window (under Xvfb) waiting at the title for a key: its CPU
// share over a few seconds.
async function desktopIdleShare() {
  if (!fs.existsSync('/usr/bin/xvfb-run')) return NaN;
  const child = spawn('xvfb-run', ['-a', Desktop], { cwd: path.dirname(Desktop), detached: true, stdio: 'ignore' });
  try {
    await sleep(6000);  // the title's fade
    const pid = Number(execFileSync('pgrep', ['-n', '-f', '^' + Desktop]).toString().trim());
    const before = cpuSeconds(pid);
    await sleep(5000);
    return (cpuSeconds(pid) - before) / 5;
  } finally {
    process.kill(-child.pid, 'SIGTERM');
  }
}

async function main() {
  const server = await lib.serve(Web);
  const browser = await lib.launch(1920, 1080);
  const results = {};
  try {
    // The first frame of the title from a fresh page load.
    let page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.kdFirstFrameMs !== undefined, { timeout: 20000 });
    results.firstFrameMs = await page.evaluate(() => window.kdFirstFrameMs);

    // A waiting screen: the title after its fade, no input.
    await lib.settle(page, 500);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Performance.enable');
    const metric = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const get = (name) => metrics.find((m) => m.name === name).value;
      return { task: get('TaskDuration'), wakes: await page.evaluate(() => kdStats().waits) };
    };
    const idleBefore = await metric();
    await sleep(5000);
    const idleAfter = await metric();
    results.pageIdleShare = (idleAfter.task - idleBefore.task) / 5;
    results.pageIdleWakesPerSecond = (idleAfter.wakes - idleBefore.wakes) / 5;

    // The run, named in the address, as fast as the host can (Ctrl+F10).
    page = await startPageRun(browser, server.url, page);
    // A fast host ends the 30,000 steps within 3 s, and the title still
    // shows the run for a moment after its end: the key tests (one a step)
    // are read every 100 ms, and the steps between the reading 500 ms after
    // the switch (the page's first moments at full speed are slower) and the
    // last one before the end count, over the time between them.
    const readings = [];
    for (let i = 0; i < 100; ++i) {
      await sleep(100);
      const reading = await page.evaluate(() => ({ steps: kdStats().graphicsPolls, ms: performance.now() }));
      if (reading.steps >= RunSteps) break;
      readings.push(reading);
    }
    const counted = readings.filter((r) => r.ms >= readings[0].ms + 500);
    if (counted.length >= 2) {
      const first = counted[0], last = counted[counted.length - 1];
      results.pageStepsPerSecond = (last.steps - first.steps) / ((last.ms - first.ms) / 1000);
    }
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
  results.desktopStepsPerSecond = desktopStepsPerSecond();
  results.windowStepsPerSecond = desktopWindowStepsPerSecond();
  results.desktopIdleShare = await desktopIdleShare();
  results.wasmBytes = fs.statSync(path.join(Web, 'kosmodyn.wasm')).size;
  results.desktopBytes = fs.statSync(Desktop).size;

  const f = (x, digits = 2) => Number.isFinite(x) ? x.toFixed(digits) : 'n/a';
  console.log(`first frame of the title:  ${f(results.firstFrameMs, 0)} ms after the page was asked for (limit 2000)`);
  console.log(`kosmodyn.wasm:             ${results.wasmBytes} bytes (limit 3000000), ${f(results.wasmBytes / results.desktopBytes)} x the desktop executable`);
  console.log(`run, 2 x 5460 in tails:    page ${f(results.pageStepsPerSecond, 1)} steps/s; desktop window ` +
              `${f(results.windowStepsPerSecond, 1)} steps/s: ratio ${f(results.pageStepsPerSecond / results.windowStepsPerSecond)} ` +
              `(at least 0.5); desktop headless (no frames) ${f(results.desktopStepsPerSecond, 1)} steps/s: ` +
              `ratio ${f(results.pageStepsPerSecond / results.desktopStepsPerSecond)}`);
  console.log(`waiting title, CPU share:  page ${f(results.pageIdleShare * 100, 3)} % (${f(results.pageIdleWakesPerSecond, 1)} wake-ups/s), ` +
              `desktop window ${f(results.desktopIdleShare * 100, 3)} %`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
