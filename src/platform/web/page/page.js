// The page around the program: its folder in the browser's storage (IDBFS,
// stored again shortly after every write), the files panel, keyboard and
// mouse into the program, the canvas's size, printing, full screen and the
// farewell with a button that starts the program again.
'use strict';
(function () {
  const Folder = '/kosmodyn';
  // A file the user made is not deleted at once but moved here, stored like
  // the rest: "undo" brings it back, also after a reload. No 8.3 search and
  // no list of files shows a name that begins with a dot.
  const Deleted = Folder + '/.deleted';
  const SyncDelayMs = 200;  // a write is in the browser's storage well within 1 s
  const DownloadLinkMs = 60000;  // how long the address of a download stays valid
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const screenBox = document.getElementById('screen-box');
  const fileList = document.getElementById('file-list');
  const deletedBox = document.getElementById('deleted');
  const deletedList = document.getElementById('deleted-list');
  const filesMessage = document.getElementById('files-message');
  const fill = document.getElementById('fill');
  const upload = document.getElementById('upload');
  const farewell = document.getElementById('farewell');
  const printOut = document.getElementById('print-out');
  const output = [];  // the program's standard output, shown at its end
  let running = false;
  let folderReady = false;
  let syncTimer = 0, syncing = false, syncAgain = false;
  let keyStrings = 0;  // two strings in the program's memory for each key press

  // The texts and examples are fetched while the program loads; a reload
  // brings them back, so they are deleted at once while unchanged.
  const shipped = new Map();
  const firstFiles = fetch('files.json')
    .then((answer) => answer.json())
    .then((names) => Promise.all(names.map((name) => fetch(name).then((answer) => {
      if (!answer.ok) throw new Error(name + ': ' + answer.status);
      return answer.arrayBuffer();
    }).then((bytes) => [name, new Uint8Array(bytes)]))));

  function say(text) { filesMessage.textContent = text; }

  // --- the canvas's size: whole device pixels per picture pixel by default ---
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = screenBox.clientWidth * ratio, height = screenBox.clientHeight * ratio;
    let scale = Math.min(width / 640, height / 480);
    if (!fill.checked) scale = Math.max(1, Math.floor(scale));
    canvas.style.width = (640 * scale / ratio) + 'px';
    canvas.style.height = (480 * scale / ratio) + 'px';
  }
  window.addEventListener('resize', layout);
  fill.addEventListener('change', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else screenBox.requestFullscreen().catch(() => {});
  }

  // --- the folder -------------------------------------------------------------
  function FS() { return Module.FS; }
  function exists(path) { try { FS().stat(path); return true; } catch (e) { return false; } }

  // Stores the folder in IndexedDB; done(error) for each caller once a store
  // that began after its call has ended.
  let storeWaiters = [];
  function syncNow(done) {
    if (syncTimer) { clearTimeout(syncTimer); syncTimer = 0; }
    if (done) storeWaiters.push(done);
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const waiters = storeWaiters;
    storeWaiters = [];
    const startedMs = performance.now();
    FS().syncfs(false, (error) => {
      syncing = false;
      // For tests: every change of the folder before this moment is stored.
      if (!error) window.kdStoredUpToMs = startedMs;
      // IndexedDB then keeps what it had: the files of the last store.
      if (error) say('The browser did not store the latest changes (' + (error.name || error.message || error) +
                     '): its storage for this page may be full. Delete files (for good, under Deleted) to make room.');
      window.kdLastSyncMs = performance.now();
      for (const waiter of waiters) waiter(error);
      if (syncAgain) { syncAgain = false; syncNow(); }
      listFiles();
    });
  }
  // The program stores each file it saves before the file replaces the old
  // one: a full quota is then a failed write, and the old file stays.
  function storeForProgram(stored) { syncNow((error) => stored(!error)); }

  // IDBFS (emscripten 3.1.6) loses the errors of its store: its handlers read
  // the error from the wrong object, and an aborted transaction (a full
  // quota) never calls back. The store's transaction reports them here.
  function reportStoreErrors() {
    const idbfs = FS().filesystems.IDBFS;
    const reconcile = idbfs.reconcile;
    idbfs.reconcile = (src, dst, callback) => {
      let called = false;
      const once = (error) => { if (!called) { called = true; callback(error); } };
      const db = src.type === 'remote' ? src.db : dst.db;
      db.transaction = function () {
        const transaction = IDBDatabase.prototype.transaction.apply(db, arguments);
        transaction.addEventListener('error', (event) => once(event.target.error || transaction.error || new Error('error')));
        transaction.addEventListener('abort', () => once(transaction.error || new Error('the store was aborted')));
        return transaction;
      };
      try {
        reconcile(src, dst, (error) => { if (error) once(error); else once(null); });
      } finally {
        delete db.transaction;
      }
    };
  }
  function scheduleSync() {
    if (!folderReady) return;
    if (!syncTimer) syncTimer = setTimeout(syncNow, SyncDelayMs);
  }

  // Every change of the folder, by the program or the panel, is stored.
  function watchWrites() {
    const fs = FS();
    for (const name of ['write', 'unlink', 'rename', 'truncate', 'ftruncate', 'rmdir', 'mkdir']) {
      const original = fs[name];
      fs[name] = function () {
        const result = original.apply(this, arguments);
        window.kdLastChangeMs = performance.now();
        scheduleSync();
        return result;
      };
    }
  }

  function setUpFolder() {
    Module.addRunDependency('kd-folder');
    const fs = FS();
    reportStoreErrors();
    fs.mkdir(Folder);
    fs.mount(fs.filesystems.IDBFS, {}, Folder);
    fs.syncfs(true, (error) => {
      if (error) say('The browser keeps no files for this page (' + (error.message || error) + ').');
      firstFiles.then((files) => {
        for (const [name, bytes] of files) {
          shipped.set(name, bytes);
          const path = Folder + '/' + name;
          // The texts are the program's and follow its version; the examples
          // are the user's once there.
          if (/\.(HEL|EIN)$/i.test(name) || !exists(path)) fs.writeFile(path, bytes);
        }
        fs.chdir(Folder);
        folderReady = true;
        watchWrites();
        scheduleSync();
        Module.removeRunDependency('kd-folder');
      }).catch((problem) => say('The program\'s files could not be loaded: ' + problem.message));
    });
  }

  function listFiles() {
    if (!folderReady) return;
    fileList.textContent = '';
    const names = FS().readdir(Folder).filter((name) => {
      if (name === '.' || name === '..') return false;
      return FS().isFile(FS().stat(Folder + '/' + name).mode);
    }).sort();
    for (const name of names) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.textContent = name;
      link.download = name;
      link.href = '#' + encodeURIComponent(name);
      // The file as it is at the click (the list is rebuilt after every
      // store; a link made then could be gone by the time it is clicked).
      link.addEventListener('click', () => {
        const url = URL.createObjectURL(new Blob([FS().readFile(Folder + '/' + name)]));
        link.href = url;
        setTimeout(() => URL.revokeObjectURL(url), DownloadLinkMs);
      });
      item.append(link, button('delete', 'Delete ' + name, () => deleteFile(name)));
      fileList.append(item);
    }
    listDeleted();
  }

  function button(text, title, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.title = title;
    element.addEventListener('click', action);
    return element;
  }

  function sameBytes(a, b) { return a.length === b.length && a.every((byte, i) => byte === b[i]); }

  function deleteFile(name) {
    const path = Folder + '/' + name, original = shipped.get(name);
    if (original && sameBytes(FS().readFile(path), original)) {
      FS().unlink(path);
      say(name + ' deleted (it comes back with the page)');
    } else {
      if (!exists(Deleted)) FS().mkdir(Deleted);
      if (exists(Deleted + '/' + name)) FS().unlink(Deleted + '/' + name);
      FS().rename(path, Deleted + '/' + name);
      say(name + ' deleted: "undo" under Deleted brings it back');
    }
    listFiles();
  }

  function undoDelete(name) {
    const path = Folder + '/' + name;
    // A newer file of the name stays: the old one is not put over it.
    if (exists(path)) {
      say(name + ' exists again: delete or rename it first');
      return;
    }
    FS().rename(Deleted + '/' + name, path);
    say(name + ' is back');
    listFiles();
  }

  function deleteForGood(name) {
    FS().unlink(Deleted + '/' + name);
    say(name + ' deleted for good');
    listFiles();
  }

  function listDeleted() {
    deletedList.textContent = '';
    const names = exists(Deleted) ? FS().readdir(Deleted).filter((name) => name !== '.' && name !== '..').sort() : [];
    for (const name of names) {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = name;
      item.append(label, button('undo', 'Bring ' + name + ' back', () => undoDelete(name)),
                  button('delete for good', 'Delete ' + name + ' for good', () => deleteForGood(name)));
      deletedList.append(item);
    }
    deletedBox.hidden = names.length === 0;
  }

  // --- uploads: 8.3 names of parameter files that the program can read --------
  const Name83 = /^[A-Za-z0-9_$~!#%&'()@^`{}-]{1,8}\.sim$/i;
  async function takeUpload(file) {
    if (!Name83.test(file.name)) {
      say('"' + file.name + '" is not a parameter file name: up to 8 letters or digits and .SIM.');
      return;
    }
    if (!running) { say('The program is not running: start it again first.'); return; }
    const name = file.name.toUpperCase();
    const bytes = new Uint8Array(await file.arrayBuffer());
    const buffer = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, buffer);
    const readable = Module._kd_web_is_parameter_file(buffer, bytes.length);
    Module._free(buffer);
    if (!readable) { say('Error reading ' + name); return; }
    // Under a temporary name first: a file of that name is replaced only by a
    // complete one, as the program saves its own.
    const path = Folder + '/' + name, temporary = Folder + '/UPLOAD.$$$';
    const replaced = exists(path);
    let stored = false;
    try {
      FS().writeFile(temporary, bytes);
      stored = await new Promise((resolve) => storeForProgram(resolve));
      if (stored) FS().rename(temporary, path);
    } catch (problem) {
      stored = false;
    }
    if (!stored) {
      try { FS().unlink(temporary); } catch (e) { /* not there */ }
      say('Error in writing ' + name + ': the browser did not store it (its storage for this page may be full).');
      listFiles();
      return;
    }
    say(name + (replaced ? ' replaced' : ' uploaded'));
    listFiles();
  }
  upload.addEventListener('change', async () => {
    for (const file of upload.files) await takeUpload(file);
    upload.value = '';
  });
  document.addEventListener('dragover', (event) => { event.preventDefault(); document.body.classList.add('dropping'); });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    for (const file of event.dataTransfer.files) await takeUpload(file);
  });

  // --- keyboard and mouse ------------------------------------------------------
  function modifiers(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    // The keypad's digits arrive as digits only with NumLock on.
    const numLock = /^Numpad(\d|Decimal)$/.test(event.code) && [...event.key].length === 1;
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey && !altGraph ? 2 : 0) |
           (event.altKey && !altGraph ? 4 : 0) | (numLock ? 8 : 0);
  }
  window.addEventListener('keydown', (event) => {
    if (!running || (event.target.closest && event.target.closest('#panel'))) return;
    if (event.altKey && !event.ctrlKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (event.altKey && !event.ctrlKey && !event.shiftKey && event.code === 'F12') {
      event.preventDefault();
      if (!event.repeat) { fill.checked = !fill.checked; layout(); }
      return;
    }
    const text = [...event.key].length === 1 ? event.key : '';
    // Direct calls, not ccall: the program may be in the middle of a wait,
    // which ccall would take for a call of its own that went asynchronous.
    if (!keyStrings) keyStrings = Module._malloc(128);
    Module.stringToUTF8(event.code.slice(0, 30), keyStrings, 64);
    Module.stringToUTF8(text, keyStrings + 64, 64);
    const taken = Module._kd_web_key(keyStrings, keyStrings + 64, modifiers(event), event.repeat ? 1 : 0);
    if (taken) {
      event.preventDefault();
      Module.kdWake();
    }
  });

  function pointer(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * 640 / box.width),
            Math.floor((event.clientY - box.top) * 480 / box.height)];
  }
  function sendMouse(kind, button, event) {
    if (!running) return;
    const [x, y] = pointer(event);
    Module._kd_web_mouse(kind, button, x, y);
    Module.kdWake();
  }
  const buttonBit = (event) => (event.button === 0 ? 1 : event.button === 2 ? 2 : 0);
  canvas.addEventListener('mousedown', (event) => {
    const bit = buttonBit(event);
    if (!bit) return;
    event.preventDefault();
    canvas.focus();
    sendMouse(1, bit, event);
  });
  window.addEventListener('mouseup', (event) => { const bit = buttonBit(event); if (bit) sendMouse(2, bit, event); });
  canvas.addEventListener('mousemove', (event) => sendMouse(4, 0, event));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- the end of the program ---------------------------------------------------
  function showFarewell() {
    running = false;
    say('');
    document.getElementById('farewell-text').textContent = output.join('\n').replace(/\n+$/, '');
    farewell.hidden = false;
    document.getElementById('restart').focus();
  }
  document.getElementById('restart').addEventListener('click', () => location.reload());

  // --- printing: the print-out's pages in the browser's print dialog -------------
  function showPrintOut(text) {
    const pages = text.split('\f');
    if (pages.length > 1 && pages[pages.length - 1].trim() === '') pages.pop();
    printOut.textContent = '';
    for (const lines of pages) {
      const page = document.createElement('div');
      page.className = 'page';
      page.textContent = lines;
      printOut.append(page);
    }
    window.print();
  }

  // --- the program --------------------------------------------------------------
  // A name without folders: the program looks for it in its own folder only.
  function addressFile() {
    const name = params.get('file');
    if (name === null || name === '') return [];
    if (/^[^/\\\0]{1,64}$/.test(name)) return [name];
    say('"' + name.slice(0, 80) + '" in the address is not a file name of the program\'s folder.');
    return [];
  }
  function showOutput(line) {
    output.push(line);
    if (running && line.trim() !== '') say(line);
  }
  window.Module = {
    canvas,
    // A parameter file named in the address starts as on the command line.
    arguments: addressFile(),
    preRun: [setUpFolder],
    // The program's own output and messages ("Error reading NAME", on its
    // standard error) show in the panel as they come, and at its end.
    print: showOutput,
    printErr: (line) => { console.warn(line); showOutput(line); },
    onRuntimeInitialized: () => { running = true; listFiles(); },
    onFrame: () => {
      // From the moment the page was asked for (the navigation's start).
      if (window.kdFirstFrameMs === undefined) window.kdFirstFrameMs = performance.now();
    },
    onPrint: showPrintOut,
    onClosed: () => { running = false; },
    kdStore: storeForProgram,
    onExit: () => { syncNow(); showFarewell(); },
  };
  // For tests and measurements.
  window.kdStats = () => ({
    graphicsPolls: Module._kd_web_counter(0),
    firstGraphicsPollMs: Module._kd_web_counter(1),
    lastGraphicsPollMs: Module._kd_web_counter(2),
    waits: Module._kd_web_counter(3),
    running,
  });

  const script = document.createElement('script');
  script.src = 'kosmodyn.js';
  document.body.append(script);
})();
