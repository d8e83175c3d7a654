// The Node.js program sees the process's environment (KOSMODYN_SCRIPT and the
// rest) as a desktop program does, instead of emscripten's made-up one. It
// runs in the program's folder: its name carries no folder to change into.
Module['thisProgram'] = 'kosmodyn';
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
}]);
