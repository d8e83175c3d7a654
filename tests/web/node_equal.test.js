// The Node.js build of the program against the desktop one: the same
// headless scripts in two fresh folders give the same exit status, standard
// output and error, and the same files. PNG dumps are compared by their
// pixels: the WebAssembly build stores its PNGs without compression.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { readPng } = require('./lib.js');

const Repo = path.resolve(__dirname, '..', '..');
const Desktop = process.env.KD_DESKTOP || path.join(Repo, 'build', 'run', 'kosmodyn');
const NodeProgram = process.env.KD_WEB_NODE || path.join(Repo, 'build', 'web-node', 'kosmodyn.js');

const SimRecord = path.join(path.dirname(path.dirname(Desktop)), 'sim-record');

// A parameter file from NAME=VALUE settings.
function record(...settings) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-record-'));
  try {
    const file = path.join(folder, 'RUN.SIM');
    const made = spawnSync(SimRecord, [file, ...settings]);
    if (made.status !== 0) throw new Error('sim-record failed: ' + made.stderr);
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Runs whose particles cross the picture's edges and the axes' disc, seen
// through the central projection (one galaxy behind the observer) and
// without: points erase and draw, tails only draw.
const Plotted = ['random1=700', 'random2=700', 'steps=400'];

const Cases = [
  { name: 'points seen from near', script: 'full_speed.txt', args: ['RUN'],
    files: { 'RUN.SIM': record(...Plotted, 'distance=small', 'display=points', 'zoom=2', 'position-z1=300') } },
  { name: 'tails seen from near', script: 'full_speed.txt', args: ['RUN'],
    files: { 'RUN.SIM': record(...Plotted, 'distance=small', 'display=tails', 'zoom=1.5') } },
  { name: 'points seen from afar', script: 'full_speed.txt', args: ['RUN'],
    files: { 'RUN.SIM': record(...Plotted, 'display=points', 'zoom=2.5') } },
  { name: 'menus, help and the notice', script: 'menus.txt' },
  { name: 'a rings run with a picture', script: 'rings_run.txt' },
  { name: 'save, open and a print-out', script: 'save_open.txt', env: { KOSMODYN_PRINTER: 'printer.txt' } },
  { name: 'a run named on the command line', script: 'command_line.txt', args: ['PROGRADE'] },
  { name: 'a file on the command line that is not there', script: 'command_line.txt', args: ['NOSUCH'] },
  { name: 'a damaged file on the command line', script: 'command_line.txt', args: ['BROKEN'],
    files: { 'BROKEN.SIM': Buffer.alloc(149, 7) } },
  { name: 'a malformed script', script: null, scriptText: 'kye Enter\n' },
];

function runIn(folder, command, args, kase) {
  for (const name of fs.readdirSync(path.join(Repo, 'data'))) {
    fs.copyFileSync(path.join(Repo, 'data', name), path.join(folder, name));
  }
  for (const [name, bytes] of Object.entries(kase.files || {})) fs.writeFileSync(path.join(folder, name), bytes);
  const text = kase.script ? fs.readFileSync(path.join(__dirname, 'scripts', kase.script)) : kase.scriptText;
  fs.writeFileSync(path.join(folder, 'script.txt'), text);
  const env = { PATH: process.env.PATH, TZ: 'UTC', KOSMODYN_PLATFORM: 'headless', KOSMODYN_SCRIPT: 'script.txt',
                KOSMODYN_FREE_BYTES: '20000000', KOSMODYN_FREE_MEMORY: '600000', ...(kase.env || {}) };
  const result = spawnSync(command, [...args, ...(kase.args || [])], { cwd: folder, env, timeout: 120000 });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout.toString('latin1'), stderr: result.stderr.toString('latin1') };
}

function filesOf(folder) {
  const files = {};
  for (const name of fs.readdirSync(folder).sort()) files[name] = fs.readFileSync(path.join(folder, name));
  return files;
}

for (const kase of Cases) {
  test(kase.name, () => {
    const desktopFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-desktop-'));
    const nodeFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'kosmodyn-node-'));
    try {
      // The desktop program changes into its own folder: a link puts it there.
      fs.symlinkSync(Desktop, path.join(desktopFolder, 'kosmodyn'));
      const desktop = runIn(desktopFolder, './kosmodyn', [], kase);
      fs.unlinkSync(path.join(desktopFolder, 'kosmodyn'));
      const web = runIn(nodeFolder, process.execPath, ['--no-experimental-fetch', NodeProgram], kase);
      assert.strictEqual(web.status, desktop.status, 'exit status');
      assert.strictEqual(web.stdout, desktop.stdout, 'standard output');
      assert.strictEqual(web.stderr, desktop.stderr, 'standard error');
      const want = filesOf(desktopFolder), got = filesOf(nodeFolder);
      assert.deepStrictEqual(Object.keys(got), Object.keys(want), 'the folder\'s files');
      for (const name of Object.keys(want)) {
        if (name.toUpperCase().endsWith('.PNG')) {
          const a = readPng(want[name]), b = readPng(got[name]);
          assert.deepStrictEqual([b.width, b.height], [a.width, a.height], name);
          assert.ok(b.rgb.equals(a.rgb), name + ': the pixels differ');
        } else {
          assert.ok(got[name].equals(want[name]), name + ': the bytes differ');
        }
      }
    } finally {
      fs.rmSync(desktopFolder, { recursive: true, force: true });
      fs.rmSync(nodeFolder, { recursive: true, force: true });
    }
  });
}
