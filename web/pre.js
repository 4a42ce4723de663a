// Runs inside the game's script before it starts. The save store's folder lives in IndexedDB:
// it is read in before main() (the run waits for it) and copied out after each frame that
// wrote to the store, one copy at a time. The page's address may pick the scene and the
// autopilot, the UI-kit mode and the debug log on the console (?scene=NAME&autopilot&ui-kit&log),
// as the command line would.
Module['arguments'] = ['--save-path', '/save/save.db'];
(function () {
  var query = new URLSearchParams(location.search);
  var scene = query.get('scene');
  if (scene && /^[A-Za-z0-9_]+$/.test(scene)) Module['arguments'].push(scene);
  if (query.has('autopilot')) Module['arguments'].push('--autopilot');
  if (query.has('ui-kit')) Module['arguments'].push('--ui-kit');
  if (query.has('log')) Module['arguments'].push('--log', '-');
  var seed = query.get('seed');
  if (seed && /^[0-9]+$/.test(seed)) Module['arguments'].push('--seed', seed);
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('save folder');
  FS.syncfs(true, function (err) {
    // an unreadable folder starts a fresh store; the game says so if the file is damaged
    if (err) console.warn('the saved games could not be read: ' + err);
    removeRunDependency('save folder');
  });
});

var saveBusy = false;
Module['savesDone'] = 0;
var saveAgain = false;
Module['syncSave'] = function () {
  if (saveBusy) {
    saveAgain = true;
    return;
  }
  saveBusy = true;
  FS.syncfs(false, function (err) {
    saveBusy = false;
    if (err) console.error('the game could not be saved: ' + err);
    else Module['savesDone']++;
    if (saveAgain) {
      saveAgain = false;
      Module['syncSave']();
    }
  });
};
Module['saveIdle'] = function () {
  return !saveBusy && !saveAgain;
};

// A phone's page: the first tap takes the page to full screen and holds it upright where the
// browser allows (a desktop's mouse is left alone), and the screen is kept on while a stage
// is played (the game says when), asked again whenever the page comes back into view.
(function () {
  var first = function () {
    window.removeEventListener('touchend', first, true);
    var root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock)
        return screen.orientation.lock('portrait').catch(function () {});
    }).catch(function () {});
  };
  window.addEventListener('touchend', first, true);
  // pinching the page (Safari's own gesture) would zoom it
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  var wanted = false;
  var lock = null;
  function take() {
    if (!wanted || lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (l) {
      if (!wanted) return l.release();
      lock = l;
      l.addEventListener('release', function () { if (lock === l) lock = null; });
    }).catch(function () {});
  }
  Module['keepScreenOn'] = function (on) {
    wanted = on;
    if (on) take();
    else if (lock) { var l = lock; lock = null; l.release().catch(function () {}); }
  };
  Module['screenKeptOn'] = function () { return !!lock; };
  document.addEventListener('visibilitychange', take);
})();
