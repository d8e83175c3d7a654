// The Node.js program sees the process's environment (KOSMODYN_SCRIPT and the
// rest) as a desktop program does, instead of emscripten's made-up one. It
// runs in the program's folder: its name carries no folder to change into.
Module['thisProgram'] = 'kosmodyn';
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
  // A folder's entries in the order the file system keeps them, as the
  // desktop's readdir gives them (Node's readdirSync sorts them).
  const readdir = FS.readdir;
  FS.readdir = function (path) {
    let folder;
    try {
      folder = require('fs').opendirSync(path);
    } catch (e) {
      return readdir(path);  // the usual error
    }
    const names = ['.', '..'];
    try {
      for (let entry; (entry = folder.readSync()) !== null;) names.push(entry.name);
    } finally {
      folder.closeSync();
    }
    return names;
  };
}]);
