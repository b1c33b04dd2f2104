// Runs inside the game's script before main(): mounts the browser's storage at the data
// folder and holds main() back until the saved files have been read from it.
var oakDataDir = '/oakstone';
// WebGL 2 is OpenGL ES 3.0: the game takes its --gles path.
Module['arguments'] = Module['arguments'] ||
  ['--gles', '--data-dir', oakDataDir, '--log-level', 'debug'].concat(oakArgumentsFromAddress(location.search));
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game asks for a display before it opens its window; the canvas is the display.
  ENV['SDL_VIDEODRIVER'] = 'emscripten';
  FS.mkdir(oakDataDir);
  FS.mount(IDBFS, {}, oakDataDir);
  addRunDependency('oak-storage');
  FS.syncfs(true, function (error) {
    if (error) oakStorageFailed('could not read the saved worlds', error);
    removeRunDependency('oak-storage');
  });
});

function oakStorageFailed(what, error) {
  if (Module['oakOnStorageError']) Module['oakOnStorageError']('Storage: ' + what + ' (' + error + ')');
}

// Copies the files to IndexedDB: soon after a write (batched, so a burst of region files
// costs one copy), and at once when the page is hidden or left.
var oakSync = { running: false, again: false, timer: 0 };
var kOakSyncDelayMs = 250;
function oakSyncNow() {
  if (oakSync.timer) { clearTimeout(oakSync.timer); oakSync.timer = 0; }
  if (oakSync.running) { oakSync.again = true; return; }
  oakSync.running = true;
  FS.syncfs(false, function (error) {
    oakSync.running = false;
    if (error) oakStorageFailed('could not save to the browser storage', error);
    else if (Module['oakOnSynced']) Module['oakOnSynced']();
    if (oakSync.again) { oakSync.again = false; oakSyncNow(); }
  });
}
Module['oakFileWritten'] = function () {
  if (!oakSync.timer) oakSync.timer = setTimeout(oakSyncNow, kOakSyncDelayMs);
};
Module['oakSyncNow'] = oakSyncNow;
// True when every write so far has reached IndexedDB (the browser test waits for it).
Module['oakSyncIdle'] = function () { return !oakSync.timer && !oakSync.running && !oakSync.again; };

function oakLeaving() {
  // The game writes its changed chunks first; the copy then takes them along.
  if (runtimeInitialized && Module['_oak_web_background']) Module['_oak_web_background']();
  oakSyncNow();
}
// The threaded build runs this script in its workers too, which have no page to watch.
var oakOnPage = typeof document !== 'undefined';
if (oakOnPage) {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') oakLeaving();
  });
  window.addEventListener('pagehide', oakLeaving);
}

// The game asks every frame whether the network is there; the browser knows (the wasm
// runtime has no network interfaces to look at), and says when it changes.
Module['oakOnline'] = navigator.onLine;
function oakNetworkChanged() {
  Module['oakOnline'] = navigator.onLine;
  console.log(navigator.onLine ? 'Network: online' : 'Network: offline');
}
if (oakOnPage) {
  window.addEventListener('online', oakNetworkChanged);
  window.addEventListener('offline', oakNetworkChanged);
}
