// The page's side of the web front end (added before the compiled program
// with --pre-js): drive C: in the browser's store (IndexedDB), the canvas, the
// keyboard and mouse, the upload and download buttons. web_host.cpp calls
// Module.piqPage; the page calls the program's exported piq_* functions.
(function () {
  'use strict';
  const kScreen = 256;
  const kDrive = '/C';
  const kProgramDir = '/C/PIQ';
  const kMaxUpload = 8 << 20;  // bytes; a screen-5 picture is 27 KB
  const kSyncEveryMs = 10000;  // a safety net beside the syncs after each save

  const page = {};
  Module.piqPage = page;
  const $ = (id) => document.getElementById(id);
  let canvas, ctx, textBox, statusBox;
  let graphics = false, ended = false, started = false;
  let captured = false, unlocked = false;  // unlocked: captured without Pointer Lock
  let releasing = false;                   // the page itself ends the lock
  let lastEscape = -1e9;                   // when an Escape last went to the program
  let wake = null;

  function setStatus(text) { if (statusBox) statusBox.textContent = text; }
  function wakeProgram() { if (wake) { const w = wake; wake = null; w(); } }

  // --- Drive C: ------------------------------------------------------------
  let syncing = false, syncAgain = false, driveTrouble = false, dirty = false;
  function syncDrive() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const was = dirty;
    dirty = false;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) dirty = dirty || was;
      if (err && !driveTrouble) {
        driveTrouble = true;
        setStatus('This browser does not keep drive C: (its storage refused the files); ' +
                  'download your pictures before you leave the page.');
      }
      if (syncAgain) { syncAgain = false; syncDrive(); }
    });
  }

  // Every change the program makes on drive C: (a file written and closed,
  // one removed or renamed, a directory made or removed) goes to the
  // browser's store shortly after.
  let syncTimer = 0;
  function changed() {
    dirty = true;
    clearTimeout(syncTimer);
    syncTimer = setTimeout(() => { syncDrive(); listFiles(); }, 100);
  }
  function watchDrive() {
    const onDrive = (path) => typeof path === 'string' && (path === kDrive || path.startsWith(kDrive + '/'));
    const close = FS.close;
    FS.close = function (stream) {
      const written = stream && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const path = stream && stream.path;
      const result = close.apply(this, arguments);
      if (written && onDrive(path)) changed();
      return result;
    };
    for (const name of ['unlink', 'rename', 'mkdir', 'rmdir']) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(this, arguments);
        const where = typeof path === 'string' && !path.startsWith('/') ? FS.cwd() + '/' + path : path;
        if (started && onDrive(where)) changed();
        return result;
      };
    }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    watchDrive();
    FS.mkdir(kDrive);
    FS.mount(IDBFS, {}, kDrive);
    addRunDependency('piq-drive');
    FS.syncfs(true, (err) => {
      if (err) {
        driveTrouble = true;
        setStatus('Drive C: could not be read from this browser\'s storage; it starts empty.');
      }
      removeRunDependency('piq-drive');
    });
  });
  Module.onRuntimeInitialized = () => {
    // The program's directory (the artwork packed into the page shows
    // through in it).
    try { FS.mkdir(kProgramDir); } catch (e) { /* there already */ }
    started = true;
    setStatus('Press a key or click the text to go on.');
    setInterval(syncDrive, kSyncEveryMs);
    document.addEventListener('visibilitychange', () => { if (document.hidden) syncDrive(); });
    window.addEventListener('pagehide', syncDrive);
  };

  function currentDir() { return UTF8ToString(Module._piq_current_dir()); }
  function dosName(hostPath) {
    const rest = hostPath === kDrive ? '' : hostPath.slice(kDrive.length + 1);
    return 'C:\\' + rest.split('/').join('\\');
  }
  function listFiles() {
    const dir = currentDir();
    $('cwd').textContent = dosName(dir);
    const select = $('files');
    const keep = select.value;
    select.textContent = '';
    let names = [];
    try {
      names = FS.readdir(dir).filter((n) => n !== '.' && n !== '..' &&
                                             FS.isFile(FS.stat(dir + '/' + n).mode)).sort();
    } catch (e) { /* the directory went away: an empty list */ }
    for (const n of names) select.add(new Option(n, n, false, n === keep));
    if (!names.length) select.add(new Option('(no files)', ''));
  }

  // A file from the user's disk into the current directory. Only its own
  // name is taken, never a path; a file of that name is replaced only when
  // the user says so.
  function upload(file) {
    const name = file.name.split(/[\\/]/).pop();
    if (!name || name === '.' || name === '..' || name.includes('\0')) {
      setStatus('That file name cannot be used on drive C:.');
      return;
    }
    if (file.size > kMaxUpload) {
      setStatus(name + ' is too large (' + Math.round(file.size / 1024) + ' KB); at most ' +
                (kMaxUpload >> 20) + ' MB fit.');
      return;
    }
    file.arrayBuffer().then((data) => {
      const dir = currentDir();
      const path = dir + '/' + name;
      let exists = false;
      try { exists = FS.isFile(FS.stat(path).mode); } catch (e) { /* new */ }
      if (exists && !window.confirm('Replace ' + name + ' in ' + dosName(dir) + '?')) return;
      try {
        FS.writeFile(path, new Uint8Array(data));
      } catch (e) {
        setStatus(name + ' could not be written to ' + dosName(dir) + '.');
        return;
      }
      changed();
      setStatus(name + ' is now in ' + dosName(dir) + '.');
    }, () => setStatus(name + ' could not be read.'));
  }

  function download() {
    const name = $('files').value;
    if (!name) return;
    let data;
    try { data = FS.readFile(currentDir() + '/' + name); } catch (e) {
      setStatus(name + ' is gone.');
      listFiles();
      return;
    }
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // --- The screen --------------------------------------------------------
  function scaleWanted() {
    const s = Number(new URLSearchParams(location.search).get('scale'));
    return Number.isInteger(s) && s >= 1 && s <= 16 ? s : 0;
  }
  // Whole multiples only, so every pixel of the screen is the same size.
  function fit() {
    if (!canvas) return;
    const box = $('screen-box');
    let scale = scaleWanted();
    if (document.fullscreenElement === box) {
      scale = Math.max(1, Math.floor(Math.min(innerWidth, innerHeight) / kScreen));
    } else if (!scale) {
      const side = innerWidth >= 256 * 2 + 300 ? 300 : 0;
      scale = Math.max(1, Math.floor(Math.min(innerWidth - side - 48, innerHeight - 32) / kScreen));
    }
    canvas.style.width = canvas.style.height = kScreen * scale + 'px';
    if (started) Module._piq_redraw();
  }

  page.present = (rgba) => {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, kScreen * kScreen * 4);
    ctx.putImageData(new ImageData(pixels, kScreen, kScreen), 0, 0);
  };
  page.text = (s) => {
    for (const ch of s) {
      if (ch === '\b') textBox.textContent = textBox.textContent.slice(0, -1);
      else textBox.textContent += ch;
    }
  };
  page.mode = (on) => {
    graphics = on;
    canvas.hidden = !on;
    textBox.hidden = on;
    if (on) {
      textBox.textContent = '';
      fit();
      canvas.focus();
      listFiles();
      setStatus('Click the picture to capture the mouse.');
    } else {
      release();
    }
  };
  page.waitInput = (ms) => new Promise((resolve) => {
    wake = resolve;
    setTimeout(wakeProgram, ms);
  });
  page.ended = (status) => {
    ended = true;
    release();
    canvas.hidden = true;
    textBox.hidden = false;
    syncDrive();
    setStatus('Piq+ has ended' + (status ? ' (status ' + status + ')' : '') +
              '. Reload the page to start it again.');
  };
  // How many retrace waits and canvas updates so far (for measurements and
  // the browser test), and whether every change is in the browser's store.
  page.stats = () => ({ retraces: Module._piq_retraces(), presents: Module._piq_presents(),
                        captured: captured, graphics: graphics, ended: ended,
                        stored: !dirty && !syncing && !syncAgain });

  // --- Mouse -------------------------------------------------------------
  function setCaptured(on, withoutLock) {
    if (on === captured) return;
    captured = on;
    unlocked = on && withoutLock;
    Module._piq_capture(on ? 1 : 0);
    if (!ended && graphics) {
      setStatus(on ? 'Mouse captured: Ctrl+F10 releases it.' : 'Click the picture to capture the mouse.');
    }
  }
  function capture() {
    if (!canvas.requestPointerLock) { setCaptured(true, true); return; }
    const r = canvas.requestPointerLock();
    if (r && r.catch) r.catch(() => { /* pointerlockerror says it */ });
  }
  function release() {
    if (document.pointerLockElement === canvas) {
      releasing = true;
      document.exitPointerLock();
    }
    setCaptured(false);
  }
  function sendEscape() {
    lastEscape = performance.now();
    stringToUTF8('Escape', Module._piq_key_buffer(), 32);
    Module._piq_key(0);
    wakeProgram();
  }
  document.addEventListener('pointerlockchange', () => {
    const locked = document.pointerLockElement === canvas;
    if (locked) { setCaptured(true, false); return; }
    const byPage = releasing;
    releasing = false;
    if (!captured || unlocked) return;
    setCaptured(false);
    // The browser ended the lock itself: that was the Escape key (leaving
    // the window would have blurred it first). The program gets the press.
    if (!byPage && graphics && !ended && document.hasFocus() && !document.hidden &&
        performance.now() - lastEscape > 300) sendEscape();
  });
  // No Pointer Lock to be had (some embedded or headless browsers): the
  // mouse is captured all the same and moves the program's cursor while the
  // page has it.
  document.addEventListener('pointerlockerror', () => setCaptured(true, true));
  window.addEventListener('blur', release);

  const kButtons = [0, 2, 1];  // DOM left, middle, right -> driver left, middle, right
  function onMouseDown(e) {
    if (!graphics || ended) return;
    e.preventDefault();
    if (!captured) {
      // The click that captures the pointer is not the program's.
      if (e.button === 0) { canvas.focus(); capture(); }
      return;
    }
    if (e.button < 3) { Module._piq_button(kButtons[e.button], 1); wakeProgram(); }
  }
  function onMouseUp(e) {
    if (!captured || e.button >= 3) return;
    Module._piq_button(kButtons[e.button], 0);
    wakeProgram();
  }
  function onMouseMove(e) {
    if (!captured || (!e.movementX && !e.movementY)) return;
    Module._piq_motion(e.movementX, e.movementY, canvas.clientWidth || kScreen, canvas.clientHeight || kScreen);
    wakeProgram();
  }

  // --- Keyboard ----------------------------------------------------------
  const kLoneModifiers = ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft',
                          'AltRight', 'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock', 'ScrollLock'];
  function onKeyDown(e) {
    if (!started || ended) return;
    // The page's own buttons and lists keep their keys while they have the focus.
    const t = e.target;
    if (!captured && t && t !== canvas && /^(INPUT|SELECT|BUTTON|TEXTAREA)$/.test(t.tagName)) return;
    if (e.code === 'F10' && e.ctrlKey) { e.preventDefault(); release(); return; }
    // piq sends the picture shown to a running openMSX on F12; a page
    // cannot open the emulator's socket.
    if (e.code === 'F12') {
      e.preventDefault();
      setStatus('F12 sends the picture to openMSX in piq, the desktop program: this page has no socket to reach openMSX with.');
      return;
    }
    if ((e.code === 'Enter' || e.code === 'NumpadEnter') && e.altKey) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'Escape') {
      // The browser may hand on the press that ended the pointer lock too.
      if (performance.now() - lastEscape < 300) { e.preventDefault(); return; }
      lastEscape = performance.now();
    }
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                 (e.getModifierState('CapsLock') ? 8 : 0) | (e.getModifierState('NumLock') ? 16 : 0);
    stringToUTF8(e.code || '', Module._piq_key_buffer(), 32);
    if (Module._piq_key(mods)) e.preventDefault();
    else if (!graphics && !kLoneModifiers.includes(e.code)) Module._piq_any_key();
    wakeProgram();
  }
  function toggleFullscreen() {
    const box = $('screen-box');
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    if (!box.requestFullscreen) return;
    box.requestFullscreen().then(() => {
      // Full screen, the keyboard lock keeps Escape for the program.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => {});
  }

  function wire() {
    canvas = $('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    textBox = $('text');
    statusBox = $('status');
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    document.addEventListener('mouseup', onMouseUp);
    document.addEventListener('mousemove', onMouseMove);
    document.addEventListener('keydown', onKeyDown);
    textBox.addEventListener('click', () => { if (started && !ended && !graphics) { Module._piq_any_key(); wakeProgram(); } });
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    $('upload').addEventListener('click', () => $('upload-file').click());
    $('upload-file').addEventListener('change', (e) => {
      const f = e.target.files && e.target.files[0];
      if (f) upload(f);
      e.target.value = '';
    });
    // The program may have changed its directory meanwhile: the list and
    // the directory shown are brought up to date when the user turns to them.
    $('files').addEventListener('focus', listFiles);
    document.querySelector('aside').addEventListener('pointerenter', () => { if (started) listFiles(); });
    $('download').addEventListener('click', download);
    fit();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
