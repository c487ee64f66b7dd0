// The page's side of the web front end (added before the compiled program
// with --pre-js): drive C: in the browser's store (IndexedDB) shared by all
// tabs, the canvas, the keyboard and mouse, the files panel. web_host.cpp
// calls Module.piqPage; the page calls the program's exported piq_*
// functions.
(function () {
  'use strict';
  const kScreen = 256;
  const kDrive = '/C';
  const kProgramDir = '/C/PIQ';
  const kMaxUpload = 8 << 20;  // bytes; a screen-5 picture is 27 KB
  // Where drive C: is kept: one record a file or directory, keyed by its
  // path (/C/NAME), {timestamp, mode, contents}.
  const kStoreName = '/C';
  const kStoreVersion = 21;
  const kStoreTable = 'FILE_DATA';
  const kChannel = 'piq-drive-c';
  // Unsaved pictures, kept beside drive C: in the same store (the program's
  // keep store); the files panel does not show them.
  const kRecovery = '/piq-recovery';

  const page = {};
  Module.piqPage = page;
  const $ = (id) => document.getElementById(id);
  let canvas, ctx, textBox, statusBox;
  let graphics = false, ended = false, started = false;
  let wake = null;

  function setStatus(text) { if (statusBox) statusBox.textContent = text; }
  function wakeProgram() { if (wake) { const w = wake; wake = null; w(); } }
  // After a control of the page has done its work, the keys go back to the
  // program.
  function backToProgram() {
    if (ended) return;
    if (graphics) canvas.focus();
    else textBox.focus();
  }

  // --- The store: drive C: for every tab ---------------------------------
  // Each change goes to the store as the write or the removal of that one
  // path, and the other tabs hear of it on a BroadcastChannel and fetch it.
  // Nothing ever replaces the whole drive, so no tab loses what another one
  // added.
  const store = {
    db: null,          // the open database, null while storage is refused
    kept: true,        // false: drive C: is not kept (storage refused or failing)
    pending: new Set(),  // paths whose last change is not in the store yet
    busy: 0,           // transactions under way
    channel: null,
  };
  page.store = store;

  function storeOpen() {
    return new Promise((resolve, reject) => {
      let req;
      try { req = indexedDB.open(kStoreName, kStoreVersion); } catch (e) { reject(e); return; }
      req.onupgradeneeded = () => {
        const db = req.result;
        const table = db.objectStoreNames.contains(kStoreTable)
          ? req.transaction.objectStore(kStoreTable) : db.createObjectStore(kStoreTable);
        if (!table.indexNames.contains('timestamp')) table.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => {
        const db = req.result;
        db.onversionchange = () => db.close();
        resolve(db);
      };
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('blocked'));
    });
  }
  // One transaction on the table; resolves with the request's result.
  function storeDo(mode, work) {
    return new Promise((resolve, reject) => {
      let t, req;
      try {
        t = store.db.transaction([kStoreTable], mode);
        req = work(t.objectStore(kStoreTable));
      } catch (e) { reject(e); return; }
      t.oncomplete = () => resolve(req && req.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('aborted'));
    });
  }
  function notKept() {
    if (store.kept) {
      store.kept = false;
      $('drive-warning').hidden = false;
    }
  }
  function nowKept() {
    if (!store.kept) {
      store.kept = true;
      $('drive-warning').hidden = true;
    }
  }
  // The drive as the store has it, into the tab's own file system.
  function storeLoad() {
    return new Promise((resolve, reject) => {
      const entries = [];
      const t = store.db.transaction([kStoreTable], 'readonly');
      t.objectStore(kStoreTable).openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return;
        entries.push({ path: String(c.key), entry: c.value });
        c.continue();
      };
      t.oncomplete = () => resolve(entries);
      t.onerror = () => reject(t.error);
    }).then((entries) => {
      entries.sort((a, b) => a.path.length - b.path.length);
      for (const e of entries) applyEntry(e.path, e.entry);
    });
  }
  function onDrive(path) {
    return typeof path === 'string' && (path === kDrive || path.startsWith(kDrive + '/') ||
                                        path === kRecovery || path.startsWith(kRecovery + '/'));
  }
  function exists(path) { try { FS.stat(path); return true; } catch (e) { return false; } }
  // A record of the store into the tab's files (a directory made, a file
  // written); a record of nothing removes the path.
  function applyEntry(path, entry) {
    if (!onDrive(path) || path === kDrive || path.split('/').includes('..')) return;
    const was = applying;
    applying = true;
    try {
      if (!entry) {
        removeTree(path);
      } else if (FS.isDir(entry.mode)) {
        if (!exists(path)) FS.mkdirTree(path);
      } else if (FS.isFile(entry.mode) && entry.contents) {
        const dir = path.slice(0, path.lastIndexOf('/'));
        if (!exists(dir)) FS.mkdirTree(dir);
        FS.writeFile(path, new Uint8Array(entry.contents));
      }
    } catch (e) {
      // A path this tab cannot take (a file where it has a directory): left as it is.
    } finally { applying = was; }
  }
  function removeTree(path) {
    let st;
    try { st = FS.stat(path); } catch (e) { return; }
    try {
      if (FS.isDir(st.mode)) {
        for (const n of FS.readdir(path)) if (n !== '.' && n !== '..') removeTree(path + '/' + n);
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    } catch (e) { /* open, or the current directory: it stays */ }
  }

  // The change of one path (and of everything under it, for a directory
  // renamed or removed) to the store, in the order the changes were made.
  let storeChain = Promise.resolve();
  function storePath(path) {
    store.pending.add(path);
    store.busy++;
    storeChain = storeChain.then(() => storeFlush()).then(() => { store.busy--; }, () => { store.busy--; });
  }
  function recordOf(path) {
    let st;
    try { st = FS.stat(path); } catch (e) { return null; }
    if (FS.isDir(st.mode)) return { timestamp: new Date(), mode: st.mode };
    if (!FS.isFile(st.mode)) return null;
    return { timestamp: new Date(), mode: st.mode, contents: FS.readFile(path) };
  }
  function treeOf(path, out) {
    const r = recordOf(path);
    if (!r) return out;
    out.push({ path: path, entry: r });
    if (FS.isDir(r.mode)) {
      for (const n of FS.readdir(path)) if (n !== '.' && n !== '..') treeOf(path + '/' + n, out);
    }
    return out;
  }
  function storeFlush() {
    if (!store.pending.size) return Promise.resolve();
    const ready = store.db ? Promise.resolve(store.db) : storeOpen().then((db) => { store.db = db; });
    return ready.then(() => {
      const paths = [...store.pending];
      return storeDo('readwrite', (t) => {
        for (const path of paths) {
          const records = treeOf(path, []);
          // What is gone under the path goes from the store too (a removed
          // or renamed directory takes its files with it).
          t.delete(IDBKeyRange.bound(path + '/', path + '/\uffff'));
          if (!records.length) t.delete(path);
          for (const r of records) t.put(r.entry, r.path);
        }
      }).then(() => {
        for (const p of paths) store.pending.delete(p);
        if (store.channel) store.channel.postMessage({ paths: paths });
        nowKept();
      });
    }).catch(() => {
      notKept();
      store.db = null;
    });
  }
  // Another tab changed these paths: the tab's files follow the store.
  function storeHeard(paths) {
    if (!store.db || !Array.isArray(paths)) return;
    const wanted = paths.filter((p) => onDrive(p) && !store.pending.has(p));
    if (!wanted.length) return;
    new Promise((resolve, reject) => {
      const found = [];
      const t = store.db.transaction([kStoreTable], 'readonly');
      const table = t.objectStore(kStoreTable);
      for (const path of wanted) {
        table.get(path).onsuccess = (e) => found.push({ path: path, entry: e.target.result });
        const range = IDBKeyRange.bound(path + '/', path + '/\uffff');
        table.openCursor(range).onsuccess = (e) => {
          const c = e.target.result;
          if (!c) return;
          found.push({ path: String(c.key), entry: c.value });
          c.continue();
        };
      }
      t.oncomplete = () => resolve(found);
      t.onerror = () => reject(t.error);
    }).then((found) => {
      for (const path of wanted) {
        const own = found.find((f) => f.path === path);
        const entry = own && own.entry;
        if (!entry) { applyEntry(path, null); continue; }
        // What this tab has under a directory and the store no longer has
        // went away in the other tab.
        if (FS.isDir(entry.mode) && exists(path)) {
          for (const mine of treeOf(path, []).reverse()) {
            if (mine.path !== path && !found.some((f) => f.path === mine.path)) applyEntry(mine.path, null);
          }
        }
        found.filter((f) => f.path === path || f.path.startsWith(path + '/'))
          .sort((a, b) => a.path.length - b.path.length)
          .forEach((f) => applyEntry(f.path, f.entry));
      }
      listFiles();
    }, () => {});
  }

  // Every change the program or the page makes on drive C: (a file written
  // and closed, one removed or renamed, a directory made or removed) goes
  // to the store.
  let applying = false;  // the tab takes in another tab's change: not stored again
  function watchDrive() {
    const close = FS.close;
    FS.close = function (stream) {
      const written = stream && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      const path = stream && typeof stream.path === 'string' ? PATH.normalize(stream.path) : null;
      const result = close.apply(this, arguments);
      if (written && started && !applying && onDrive(path)) changed(path, true);
      return result;
    };
    const absolute = (path) => typeof path !== 'string' ? path
      : PATH.normalize(path.startsWith('/') ? path : FS.cwd() + '/' + path);
    for (const name of ['unlink', 'rename', 'mkdir', 'rmdir']) {
      const original = FS[name];
      FS[name] = function (path, to) {
        const result = original.apply(this, arguments);
        if (started && !applying) {
          const where = absolute(path);
          if (onDrive(where)) changed(where, false);
          if (name === 'rename' && onDrive(absolute(to))) changed(absolute(to), true);
        }
        return result;
      };
    }
  }
  let listTimer = 0;
  function changed(path, written) {
    storePath(path);
    if (written && !store.kept && path.startsWith(kDrive + '/')) {
      const name = path.slice(path.lastIndexOf('/') + 1);
      setStatus(name + ' is not kept: drive C: is not kept in this browser (its storage refuses). ' +
                'Download it before you leave the page.');
    }
    clearTimeout(listTimer);
    listTimer = setTimeout(listFiles, 100);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    watchDrive();
    FS.mkdir(kDrive);
    FS.mkdir(kRecovery);
    addRunDependency('piq-drive');
    storeOpen().then((db) => {
      store.db = db;
      return storeLoad();
    }).catch(() => {
      store.db = null;
      notKept();
    }).then(() => {
      if (typeof BroadcastChannel === 'function') {
        store.channel = new BroadcastChannel(kChannel);
        store.channel.onmessage = (e) => storeHeard(e.data && e.data.paths);
      }
      removeRunDependency('piq-drive');
    });
  });
  Module.onAbort = () => {
    if (location.protocol !== 'file:') setStatus('Piq+ could not be started in this browser. Reload the page to try again.');
  };
  Module.onRuntimeInitialized = () => {
    // The program's directory (the artwork packed into the page shows
    // through in it).
    try { FS.mkdir(kProgramDir); } catch (e) { /* there already */ }
    started = true;
    setStatus('Press a key or click the text to go on.');
    listFiles();
  };

  // --- The files panel ---------------------------------------------------
  function currentDir() { return UTF8ToString(Module._piq_current_dir()); }
  function dosName(hostPath) {
    const rest = hostPath === kDrive ? '' : hostPath.slice(kDrive.length + 1);
    return 'C:\\' + rest.split('/').join('\\');
  }
  function filesIn(dir) {
    try {
      return FS.readdir(dir).filter((n) => n !== '.' && n !== '..' &&
                                           FS.isFile(FS.stat(dir + '/' + n).mode)).sort();
    } catch (e) { return []; }  // the directory went away: an empty list
  }
  function listFiles() {
    if (!started) return;
    const dir = currentDir();
    $('cwd').textContent = dosName(dir);
    const select = $('files');
    const keep = select.value;
    select.textContent = '';
    const names = filesIn(dir);
    for (const n of names) select.add(new Option(n, n, false, n === keep));
    if (!names.length) select.add(new Option('(no files)', ''));
    if (select.selectedIndex < 0) select.selectedIndex = 0;
  }
  // The file of the directory that DOS takes for the same name (its names
  // know no case), or '' when there is none.
  function sameName(dir, name) {
    const upper = name.toUpperCase();
    return filesIn(dir).find((n) => n.toUpperCase() === upper) || '';
  }
  // The name of a file the user brings: its own name only, never a path.
  function cleanName(name) {
    name = String(name).split(/[\\/]/).pop();
    return !name || name === '.' || name === '..' || name.includes('\0') ? '' : name;
  }

  // Files from the user's disk into the current directory, one after the
  // other; a file of the same name is replaced only when the user says so.
  function upload(files) {
    let chain = Promise.resolve();
    for (const f of files) chain = chain.then(() => uploadOne(f));
    return chain.then(() => { listFiles(); backToProgram(); });
  }
  function uploadOne(file) {
    const name = cleanName(file.name);
    if (!name) {
      setStatus('That file name cannot be used on drive C:.');
      return Promise.resolve();
    }
    if (file.size > kMaxUpload) {
      setStatus(name + ' is too large (' + Math.round(file.size / 1024) + ' KB); at most ' +
                (kMaxUpload >> 20) + ' MB fit.');
      return Promise.resolve();
    }
    return file.arrayBuffer().then((data) => {
      const dir = currentDir();
      const path = dir + '/' + name;
      const old = sameName(dir, name);
      if (old && !window.confirm('Replace ' + old + ' in ' + dosName(dir) + '?')) {
        setStatus(name + ' was not put on drive C:; the file there stays.');
        return;
      }
      try {
        if (old && old !== name) FS.unlink(dir + '/' + old);
        FS.writeFile(path, new Uint8Array(data));
      } catch (e) {
        setStatus(name + ' could not be written to ' + dosName(dir) + '.');
        return;
      }
      // The write went to the store as the file closed.
      setStatus(name + ' is now in ' + dosName(dir) + (store.kept ? '.' : ', but drive C: is not kept.'));
    }, () => setStatus(name + ' could not be read.'));
  }

  function chosenFile() {
    const name = $('files').value;
    if (!name) { setStatus('Choose a file in the list first.'); return null; }
    const path = currentDir() + '/' + name;
    if (!exists(path)) {
      setStatus(name + ' is gone.');
      listFiles();
      return null;
    }
    return { name: name, path: path };
  }
  function save(name, data) {
    const url = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  function download() {
    const f = chosenFile();
    if (f) save(f.name, FS.readFile(f.path));
    backToProgram();
  }
  function removeFile() {
    const f = chosenFile();
    if (f && window.confirm('Delete ' + f.name + ' from ' + dosName(currentDir()) + '?')) {
      try {
        FS.unlink(f.path);
        setStatus(f.name + ' is deleted.');
      } catch (e) {
        setStatus(f.name + ' could not be deleted.');
      }
      listFiles();
    }
    backToProgram();
  }
  function renameFile() {
    const f = chosenFile();
    if (!f) { backToProgram(); return; }
    const answer = window.prompt('New name for ' + f.name + ':', f.name);
    const name = answer === null ? '' : cleanName(answer.trim().toUpperCase());
    const dir = currentDir();
    const to = dir + '/' + name;
    if (!answer) {
      // Nothing to do.
    } else if (!name) {
      setStatus('That file name cannot be used on drive C:.');
    } else if (name !== f.name) {
      const old = sameName(dir, name);
      const other = old && old !== f.name;
      if ((exists(to) && FS.isDir(FS.stat(to).mode)) ||
          (other && !window.confirm('Replace ' + old + ' in ' + dosName(dir) + '?'))) {
        setStatus(f.name + ' keeps its name.');
      } else {
        try {
          if (other && old !== name) FS.unlink(dir + '/' + old);
          FS.rename(f.path, to);
          setStatus(f.name + ' is now ' + name + '.');
        } catch (e) {
          setStatus(f.name + ' could not be renamed.');
        }
        listFiles();
        $('files').value = name;
      }
    }
    backToProgram();
  }

  // The whole drive as a ZIP file (stored, not compressed: the pictures are
  // packed already).
  const crcTable = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  function crc32(data) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < data.length; i++) c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  function zipOf(files) {  // [{name, data (Uint8Array), when (Date)}]
    const parts = [], central = [];
    let offset = 0;
    for (const file of files) {
      const name = file.name, data = file.data, when = file.when;
      const bytes = new TextEncoder().encode(name);
      const time = (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1);
      const date = ((Math.max(1980, when.getFullYear()) - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate();
      const crc = crc32(data);
      const head = (sig, extra) => {
        const h = new DataView(new ArrayBuffer(extra ? 46 : 30));
        let o = 0;
        const u32 = (v) => { h.setUint32(o, v, true); o += 4; };
        const u16 = (v) => { h.setUint16(o, v, true); o += 2; };
        u32(sig);
        if (extra) u16(20);  // made by
        u16(20); u16(0); u16(0); u16(time); u16(date);
        u32(crc); u32(data.length); u32(data.length);
        u16(bytes.length); u16(0);
        if (extra) { u16(0); u16(0); u16(0); u32(0); u32(offset); }
        return new Uint8Array(h.buffer);
      };
      const local = head(0x04034B50, false);
      parts.push(local, bytes, data);
      central.push(head(0x02014B50, true), bytes);
      offset += local.length + bytes.length + data.length;
    }
    const size = central.reduce((n, p) => n + p.length, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: 'application/zip' });
  }
  function downloadAll() {
    const files = [];
    const walk = (dir, prefix) => {
      for (const n of FS.readdir(dir).sort()) {
        if (n === '.' || n === '..') continue;
        const st = FS.stat(dir + '/' + n);
        if (FS.isDir(st.mode)) walk(dir + '/' + n, prefix + n + '/');
        else if (FS.isFile(st.mode)) files.push({ name: prefix + n, data: FS.readFile(dir + '/' + n), when: new Date(st.mtime) });
      }
    };
    walk(kDrive, '');
    save('DRIVE-C.ZIP', zipOf(files));
    setStatus('Drive C: (' + files.length + ' files) is downloading as DRIVE-C.ZIP.');
    backToProgram();
  }
  page.zipOf = zipOf;

  // --- The screen --------------------------------------------------------
  function scaleWanted() {
    const s = Number(new URLSearchParams(location.search).get('scale'));
    return Number.isInteger(s) && s >= 1 && s <= 16 ? s : 0;
  }
  // Whole multiples only, so every pixel of the screen is the same size;
  // the side bar keeps its place beside the picture when the window is wide
  // enough for both.
  const kSide = 236;   // the side bar's least width (220) and the gap before it
  const kMargin = 32;  // the page's padding
  function fit() {
    if (!canvas) return;
    const box = $('screen-box');
    let scale = scaleWanted();
    if (document.fullscreenElement === box) {
      scale = Math.max(1, Math.floor(Math.min(innerWidth, innerHeight) / kScreen));
    } else if (!scale) {
      const width = document.documentElement.clientWidth - kMargin;
      const beside = width - kSide >= kScreen;
      scale = Math.max(1, Math.floor(Math.min(beside ? width - kSide : width, innerHeight - 32) / kScreen));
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
    const focused = document.activeElement === canvas || document.activeElement === textBox ||
                    document.activeElement === document.body || !document.activeElement;
    graphics = on;
    canvas.hidden = !on;
    textBox.hidden = on;
    if (on) {
      textBox.textContent = '';
      fit();
      listFiles();
      setStatus('Click the picture to capture the mouse.');
    } else {
      release();
    }
    if (focused) backToProgram();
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
    setStatus('Piq+ has ended' + (status ? ' (status ' + status + ')' : '') +
              '. Reload the page to start it again.');
  };
  // How many retrace waits and canvas updates so far (for measurements and
  // the browser test), how the mouse is had, and whether every change is in
  // the browser's store.
  page.stats = () => ({ retraces: Module._piq_retraces(), presents: Module._piq_presents(),
                        captured: captured === kLocked, absolute: captured === kAbsolute,
                        graphics: graphics, ended: ended, kept: store.kept,
                        stored: store.kept && !store.pending.size && !store.busy,
                        unsaved: unsaved });

  // The program's title for the tab, and while it holds unsaved pictures
  // the browser's own warning before the page is left or reloaded (they are
  // kept all the same, and offered back at the next start).
  let unsaved = false;
  page.session = (title, holdsUnsaved) => {
    document.title = title;
    unsaved = holdsUnsaved;
  };
  window.addEventListener('beforeunload', (e) => {
    if (!unsaved || ended) return;
    e.preventDefault();
    e.returnValue = '';
  });

  // --- Mouse -------------------------------------------------------------
  // Free, captured by Pointer Lock (relative motion), or without the lock
  // (where the browser gives none): then the program's cursor follows the
  // pointer over the picture.
  const kFree = 0, kLocked = 1, kAbsolute = 2;
  let captured = kFree;
  let releasing = false;     // the page itself ends the lock
  let escapeWatch = 0;       // when the browser ended the lock, while the page had the user
  let escapeDown = false;    // an Escape press has been seen and not its release
  let lost = true;           // the pointer comes over the picture (again)
  function setCaptured(how) {
    if (how === captured) return;
    captured = how;
    lost = true;
    Module._piq_capture(how);
    if (!ended && graphics) {
      setStatus(how === kLocked ? 'Mouse captured: Ctrl+F10 releases it.'
        : how === kAbsolute ? 'The mouse is not captured (this browser gives the page no pointer lock): ' +
                              'the cursor follows the pointer over the picture; Ctrl+F10 lets it go.'
          : 'Click the picture to capture the mouse.');
    }
  }
  function capture(e) {
    if (!canvas.requestPointerLock) { setCaptured(kAbsolute); pointerAt(e); return; }
    const r = canvas.requestPointerLock();
    if (r && r.catch) r.catch(() => { /* pointerlockerror says it */ });
  }
  function release() {
    if (document.pointerLockElement === canvas) {
      releasing = true;
      document.exitPointerLock();
    }
    setCaptured(kFree);
  }
  function pageActive() { return !document.hidden && document.hasFocus(); }
  function sendKey(code, mods) {
    stringToUTF8(code, Module._piq_key_buffer(), 32);
    const taken = Module._piq_key(mods);
    wakeProgram();
    return taken;
  }
  document.addEventListener('pointerlockchange', () => {
    const locked = document.pointerLockElement === canvas;
    if (locked) { setCaptured(kLocked); return; }
    const byPage = releasing;
    releasing = false;
    if (captured !== kLocked) return;
    setCaptured(kFree);
    // The browser ended the lock. It was the user's Escape only if the key's
    // release follows while the page keeps the user (leaving the tab or the
    // window ends the lock too, and then nothing is asked).
    escapeWatch = !byPage && graphics && !ended && pageActive() ? performance.now() : 0;
  });
  // No Pointer Lock to be had (some embedded or headless browsers).
  document.addEventListener('pointerlockerror', () => setCaptured(kAbsolute));
  function leave() {
    escapeWatch = 0;
    escapeDown = false;
    release();
  }
  window.addEventListener('blur', leave);
  document.addEventListener('visibilitychange', () => { if (document.hidden) leave(); });

  // The screen pixel under the pointer, for the cursor without the lock.
  function pointerAt(e) {
    if (!e || captured !== kAbsolute) return;
    const r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    const x = Math.floor((e.clientX - r.left) * kScreen / r.width);
    const y = Math.floor((e.clientY - r.top) * kScreen / r.height);
    const over = x >= 0 && y >= 0 && x < kScreen && y < kScreen;
    if (!over) { lost = true; return; }
    Module._piq_pointer(x, y, lost ? 1 : 0);
    lost = false;
    wakeProgram();
  }

  const kButtons = [0, 2, 1];  // DOM left, middle, right -> driver left, middle, right
  function onMouseDown(e) {
    if (!graphics || ended) return;
    e.preventDefault();
    canvas.focus();
    if (captured === kFree) {
      // The click that captures the pointer is not the program's.
      if (e.button === 0) capture(e);
      return;
    }
    pointerAt(e);
    if (e.button < 3) { Module._piq_button(kButtons[e.button], 1); wakeProgram(); }
  }
  function onMouseUp(e) {
    if (captured === kFree || e.button >= 3) return;
    Module._piq_button(kButtons[e.button], 0);
    wakeProgram();
  }
  function onMouseMove(e) {
    if (captured === kAbsolute) { pointerAt(e); return; }
    if (captured !== kLocked || (!e.movementX && !e.movementY)) return;
    Module._piq_motion(e.movementX, e.movementY, canvas.clientWidth || kScreen, canvas.clientHeight || kScreen);
    wakeProgram();
  }

  // --- Keyboard ----------------------------------------------------------
  // The program has the keys while the picture (or the text before it) has
  // the focus; Tab and Shift+Tab are the browser's, to reach the page's
  // controls, which keep their keys.
  const kLoneModifiers = ['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft',
                          'AltRight', 'MetaLeft', 'MetaRight', 'CapsLock', 'NumLock', 'ScrollLock'];
  function programHasKeys(e) {
    const t = e.target;
    return t === canvas || t === textBox || t === document.body || t === document.documentElement;
  }
  function modsOf(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
           (e.getModifierState('CapsLock') ? 8 : 0) | (e.getModifierState('NumLock') ? 16 : 0);
  }
  function onKeyDown(e) {
    if (!started || ended || !programHasKeys(e)) return;
    if (e.code === 'Tab' && !e.ctrlKey && !e.altKey) {
      // Leaving the picture for the page's controls lets the mouse go too.
      if (captured !== kFree) release();
      return;
    }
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
      escapeDown = true;
      escapeWatch = 0;
    }
    if (sendKey(e.code || '', modsOf(e))) e.preventDefault();
    else if (!graphics && !kLoneModifiers.includes(e.code)) { Module._piq_any_key(); wakeProgram(); }
  }
  function onKeyUp(e) {
    if (e.code !== 'Escape') return;
    // The release of an Escape whose press ended the pointer lock (the
    // browser kept the press): the program gets its Escape after all.
    const watched = escapeWatch && !escapeDown && performance.now() - escapeWatch < 1500;
    escapeWatch = 0;
    escapeDown = false;
    if (watched && pageActive() && graphics && !ended) sendKey('Escape', 0);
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

  // --- Files dropped on the page -----------------------------------------
  function wireDrop() {
    const hasFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
    const shown = (on) => document.body.classList.toggle('dropping', on);
    document.addEventListener('dragover', (e) => {
      if (!hasFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = started && !ended ? 'copy' : 'none';
      shown(started && !ended);
    });
    document.addEventListener('dragleave', (e) => { if (!e.relatedTarget) shown(false); });
    document.addEventListener('drop', (e) => {
      shown(false);
      if (!hasFiles(e)) return;
      e.preventDefault();
      if (started && !ended) upload(Array.from(e.dataTransfer.files));
    });
  }

  function wire() {
    canvas = $('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    textBox = $('text');
    statusBox = $('status');
    if (location.protocol === 'file:') {
      setStatus('Opened as a file, the page cannot load Piq+: browsers refuse WebAssembly from files. ' +
                'Serve the folder with a web server (./run-web.sh does) and open its address.');
    }
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    // Ctrl + wheel magnifies the view, as Ctrl+= and Ctrl+- do.
    canvas.addEventListener('wheel', (e) => {
      if (!started || ended || !e.ctrlKey || e.deltaY === 0) return;
      e.preventDefault();
      sendKey(e.deltaY < 0 ? 'Equal' : 'Minus', 2);
    }, { passive: false });
    canvas.addEventListener('blur', () => { if (captured !== kFree && document.hasFocus()) release(); });
    canvas.addEventListener('pointerleave', () => { lost = true; });
    document.addEventListener('mouseup', onMouseUp);
    document.addEventListener('mousemove', onMouseMove);
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('keyup', onKeyUp);
    textBox.addEventListener('click', () => { if (started && !ended && !graphics) { Module._piq_any_key(); wakeProgram(); } });
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    $('upload').addEventListener('click', () => $('upload-file').click());
    $('upload-file').addEventListener('change', (e) => {
      const files = Array.from(e.target.files || []);
      e.target.value = '';
      if (files.length) upload(files);
    });
    // The program may have changed its directory meanwhile: the list and
    // the directory shown are brought up to date when the user turns to them.
    $('files').addEventListener('focus', listFiles);
    document.querySelector('aside').addEventListener('pointerenter', listFiles);
    $('download').addEventListener('click', download);
    $('rename').addEventListener('click', renameFile);
    $('delete').addEventListener('click', removeFile);
    $('download-all').addEventListener('click', downloadAll);
    wireDrop();
    fit();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wire);
  else wire();
})();
