// The page around the game (prepended to the emscripten script): the
// canvas kept at 4:3 between bars, the loading bar, the sound lock, the
// player's storage, the file picker and downloads, and the loop that calls
// the game once per display frame.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  Module.canvas = canvas;
  // What the tests read: when the first frame was shown, the passes run
  // and how long each frame's call into the game took.
  // A test may hold the game after `holdAfter` passes in all (-1: never).
  const stats = { firstFrameMs: null, passes: 0, passTimes: [], modes: [], mode: null, ended: false,
                  storageErrors: 0, recordsKept: 0, holdAfter: -1 };
  window.vrexionStats = stats;
  Module.vrexionPassDone = function (ms, mode) {
    if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
    stats.passes++;
    if (stats.passTimes.length < 100000) { stats.passTimes.push(ms); stats.modes.push(mode); }
    stats.mode = mode;
  };

  // ---- the canvas: the largest 4:3 box in the page, centred ----
  // Laid out before the game's window opens and on every resize (before
  // SDL's own resize handler, which then sizes the canvas's pixels to it,
  // in device pixels on HiDPI displays).
  function layout() {
    const w = stage.clientWidth, h = stage.clientHeight;
    let cw = w, ch = Math.floor(w * 3 / 4);
    if (ch > h) { ch = h; cw = Math.floor(h * 4 / 3); }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  // ---- keys: the game's keys never scroll the page ----
  const gameKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Tab', 'Backspace',
                            'F1', 'F5', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12', 'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', function (event) {
    if (gameKeys.has(event.key)) event.preventDefault();
    // Fullscreen needs the key's own event, so the page switches it; the
    // game sees F11 too and keeps its setting in step.
    if (event.key === 'F11') toggleFullscreen(!document.fullscreenElement);
  }, true);
  function toggleFullscreen(on) {
    if (on && !document.fullscreenElement) document.documentElement.requestFullscreen().catch(function () {});
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(function () {});
  }
  document.getElementById('fullscreen').addEventListener('click', function () {
    toggleFullscreen(!document.fullscreenElement);
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', function () { setTimeout(layout, 0); });

  // ---- the loading bar ----
  const status = document.getElementById('status');
  const fill = document.getElementById('fill');
  Module.setStatus = function (text) {
    if (!text) return;
    const parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (parts) fill.style.width = (100 * Number(parts[1]) / Number(parts[2])).toFixed(1) + '%';
    status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
  };
  Module.printErr = function (text) { console.warn(text); };

  // ---- sound: browsers hold it until the first key or click ----
  const soundNote = document.getElementById('sound');
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function watchSoundLock() {
    const context = audioContext();
    const locked = context && context.state !== 'running';
    soundNote.style.display = locked ? 'block' : 'none';
    if (!context || locked) setTimeout(watchSoundLock, 250);
  }
  function unlockSound() {
    const context = audioContext();
    if (context && context.state !== 'running') context.resume().then(watchSoundLock, function () {});
  }
  ['keydown', 'mousedown', 'touchstart'].forEach(function (name) { window.addEventListener(name, unlockSound, true); });

  // ---- the player's storage: the home folder on IndexedDB ----
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mount(IDBFS, {}, '/home/web_user');
    addRunDependency('storage');
    FS.syncfs(true, function (error) {
      if (error) console.warn('vrexion: the saved files could not be read: ' + error);
      removeRunDependency('storage');
    });
  });
  // One tab at a time owns the records (the same storage serves every tab
  // of the site): the first holds the browser's lock for as long as it is
  // open; a second plays on without saving, as a second copy of the game
  // does on the desktop (src/kit/os/web/os_web_folder_lock.cpp).
  Module.preRun.push(function () {
    if (!navigator.locks) return;
    addRunDependency('records-lock');
    navigator.locks.request('vrexion-records', { ifAvailable: true }, function (lock) {
      Module.vrexionRecordsTaken = !lock;
      removeRunDependency('records-lock');
      if (lock) return new Promise(function () {});  // held until the tab goes
    });
  });
  // Written through after every saved file: 1 when the storage has it.
  Module.vrexionSyncStorage = function () {
    return new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        if (error) { stats.storageErrors++; console.warn('vrexion: the storage refused a write: ' + error); }
        resolve(error ? 0 : 1);
      });
    });
  };

  // ---- files: the picker for opening, downloads for saving ----
  Module.vrexionPickFile = function (accept) {
    return new Promise(function (resolve) {
      const input = document.createElement('input');
      input.type = 'file';
      if (accept) input.accept = accept;
      let settled = false;
      function done(path) { if (!settled) { settled = true; input.remove(); canvas.focus(); resolve(path); } }
      input.addEventListener('cancel', function () { done(null); });
      input.addEventListener('change', function () {
        const file = input.files && input.files[0];
        if (!file) { done(null); return; }
        file.arrayBuffer().then(function (buffer) {
          const name = file.name.replace(/[\/\\]/g, '_') || 'opened';
          try { FS.mkdir('/tmp/opened'); } catch (e) { /* already there */ }
          const path = '/tmp/opened/' + name;
          FS.writeFile(path, new Uint8Array(buffer));
          done(path);
        }, function () { done(null); });
      });
      input.style.display = 'none';
      document.body.appendChild(input);
      try { input.click(); } catch (e) { done(null); }
    });
  };
  Module.vrexionAskName = function (title, initial) {
    return window.prompt(title || 'Save as', initial || '');
  };
  Module.vrexionDownload = function (name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes]));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  };

  // ---- the loop: one call per display frame ----
  // `busy` while a call into the game runs (it may wait for the storage or
  // the picker): the game is never entered twice.
  let busy = false, started = false, keepAfterFrame = false;
  function frame(now) {
    if (busy) { requestAnimationFrame(frame); return; }
    busy = true;
    Promise.resolve(Module.ccall('vrexion_frame', 'number', ['number', 'number'], [now, stats.holdAfter], { async: true })).then(function (going) {
      busy = false;
      if (keepAfterFrame) keepRecords();
      if (going) requestAnimationFrame(frame);
      else stats.ended = true;
    });
  }
  // A tab can be closed without Escape: the records are stored when the
  // page is hidden (switched away from, minimised, or about to close),
  // while it still lives to finish the storage's write.
  function keepRecords() {
    keepAfterFrame = false;
    if (!started || stats.ended) return;
    if (busy) { keepAfterFrame = true; return; }
    busy = true;
    Promise.resolve(Module.ccall('vrexion_keep_records', null, [], [], { async: true })).then(function () {
      busy = false;
      stats.recordsKept++;
    });
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keepRecords();
  });
  window.addEventListener('pagehide', keepRecords);
  Module.vrexionStartLoop = function () {
    document.getElementById('loading').style.display = 'none';
    canvas.focus();
    watchSoundLock();
    started = true;
    requestAnimationFrame(frame);
  };
})();
