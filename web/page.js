// The page's half of the browser backend (backends/web.cpp calls the global `Floxen`): the
// canvas, the keys, the tone, the stored folder, the trace and the live region; and the
// options of the page's address, handed to the program as its command line.
//
// Address: PROGRAM.html?adapter=vga|ega|cga|herc&keys=SCRIPT&bare=1&trace=1&lesson=NAME
//
// Besides: the loading line, the page's controls (pause, restart, sound, help, on-screen keys),
// the focus order, and the end of a run.
'use strict';

(function () {
  const program = document.documentElement.dataset.program;
  const NAME = program.toUpperCase();
  const STORE = '/store'; // the program's folder; its image cache file is kept in IndexedDB
  const TRACE = '/dev/trace'; // the trace, line by line to the page
  const MAXKEYS = 64; // a key held down for long does not pile up forever
  const LIVEITEMS = 200;

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  // Desynchronized: the canvas's updates go to the screen without a full composited frame each
  // (an animation's frames cost the browser less CPU).
  const ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });

  // The query is split by hand so that a '+' in a key script stays a '+' key.
  let addressError = '';
  function readParams() {
    const out = new Map();
    const q = location.search.replace(/^\?/, '');
    for (const part of q ? q.split('&') : []) {
      const eq = part.indexOf('=');
      const name = eq < 0 ? part : part.slice(0, eq);
      const value = eq < 0 ? '' : part.slice(eq + 1);
      try {
        out.set(decodeURIComponent(name), decodeURIComponent(value));
      } catch (e) {
        addressError = 'the address has a malformed %-escape in ' + name;
      }
    }
    return out;
  }
  const params = readParams();
  // A NUL cannot reach the program's command line: it is refused as the key script reader
  // refuses it in a file.
  if (!addressError && (params.get('keys') || '').includes('\0'))
    addressError = 'key script: character 0 is not a key';
  const bare = params.get('bare') === '1';
  const traceToConsole = params.get('trace') === '1';

  if (bare) {
    // Only the canvas at the mode's size, at the top-left corner.
    document.body.replaceChildren(canvas);
    document.body.className = 'bare';
  }

  let lastStatus = '';
  function status(text) {
    lastStatus = text;
    const s = $('status');
    if (s) s.textContent = text;
  }

  // --- The live region: the rows of text that came on the screen since the program last
  // waited, as the program hands them over; the page's line-end hyphens read as whole words.
  const live = bare ? null : $('live');
  let pendingText = [];
  let liveTimer = 0;
  function flushLive() {
    clearTimeout(liveTimer);
    liveTimer = 0;
    if (!live || pendingText.length === 0) return;
    const p = document.createElement('p');
    p.textContent = pendingText.join(' ');
    pendingText = [];
    live.appendChild(p);
    while (live.childNodes.length > LIVEITEMS) live.removeChild(live.firstChild);
  }
  function say(text) {
    text = text.replace(/\s+/g, ' ').trim();
    if (!live || !text) return;
    pendingText.push(text);
    if (!liveTimer) liveTimer = setTimeout(flushLive, 250);
  }
  // "com-" at a line's end and "mon" at the next one's start are the one word "common".
  function joinHyphens(lines) {
    let out = '';
    for (const line of lines) {
      const text = line.trim();
      if (!text) continue;
      if (/[A-Za-z]-$/.test(out) && /^[a-z]/.test(text)) out = out.slice(0, -1) + text;
      else out += (out ? ' ' : '') + text;
    }
    return out;
  }
  function announce(text) {
    say(joinHyphens(text.split('\n')));
  }

  // --- The trace: every line to the console with trace=1.
  let endOfScript = false;
  function traced(line) {
    if (traceToConsole) console.log(line);
    const event = line.split(' ', 2)[1];
    if (event === 'end-of-script') endOfScript = true;
    else if (event === 'lesson') {
      // A lesson link: the title and menus it passed are not read out before the lesson.
      pendingText = [];
      if (live) live.replaceChildren();
    }
  }
  let traceBytes = [];
  function traceByte(c) {
    if (c === null || c === undefined) return;
    if (c !== 10) {
      traceBytes.push(c);
      return;
    }
    let line = '';
    for (let i = 0; i < traceBytes.length; i += 4096)
      line += String.fromCharCode.apply(null, traceBytes.slice(i, i + 4096));
    traceBytes = [];
    traced(line);
  }

  // --- The picture: palette indices through one lookup into the canvas, once per refresh.
  let frame = null;
  let image = null;
  let pixels32 = null;
  let drawPending = false;
  let firstDrawn = false;
  function fit() {
    if (!frame || !frame.graphics) return;
    if (bare) {
      canvas.style.width = frame.w + 'px';
      canvas.style.height = frame.h + 'px';
      return;
    }
    // The largest whole multiple of 640x480 in device pixels, sharp, where that is at least 512
    // CSS pixels wide; else (a small window, a phone) the largest 4:3 that fits, smoothed, since
    // thin letters garble when pixels are scaled by a fraction.
    const box = $('screen');
    const dpr = window.devicePixelRatio || 1;
    const bw = box.clientWidth * dpr;
    const bh = box.clientHeight * dpr;
    const k = Math.min(Math.floor(bw / 640), Math.floor(bh / 480));
    let w, h;
    const sharp = k >= 1 && (640 * k) / dpr >= 512;
    if (sharp) {
      w = 640 * k;
      h = 480 * k;
    } else if (bw * 3 <= bh * 4) {
      w = bw;
      h = (bw * 3) / 4;
    } else {
      h = bh;
      w = (bh * 4) / 3;
    }
    canvas.classList.toggle('smooth', !sharp);
    canvas.style.width = w / dpr + 'px';
    canvas.style.height = h / dpr + 'px';
  }
  // The palette indices on the canvas now and the colours they were put in: a draw converts
  // and puts only the box around the pixels that changed since (an animation moves a small
  // picture; a whole frame each time would cost the CPU of a page that never rests).
  let shown = null;
  let shownLut = null;
  // [x0, y0, x1, y1) around what differs from `shown`, the whole frame when the canvas or the
  // colours are new, null when nothing changed. Rows are compared four pixels at a time.
  function changedBox(src, lut, w, h) {
    if (!shown || shown.length !== src.length || shownLut.some((c, i) => c !== lut[i])) {
      shown = new Uint8Array(src.length);
      return [0, 0, w, h];
    }
    const words = (src.byteOffset & 3) === 0 && w % 4 === 0;
    const a = words ? new Uint32Array(src.buffer, src.byteOffset, src.length >> 2) : src;
    const b = words ? new Uint32Array(shown.buffer, 0, src.length >> 2) : shown;
    const n = words ? w >> 2 : w;
    const unit = words ? 4 : 1;
    let x0 = n, x1 = 0, y0 = h, y1 = 0;
    for (let y = 0, row = 0; y < h; ++y, row += n) {
      let l = 0;
      while (l < n && a[row + l] === b[row + l]) ++l;
      if (l === n) continue;
      let r = n;
      while (a[row + r - 1] === b[row + r - 1]) --r;
      if (y0 === h) y0 = y;
      y1 = y + 1;
      if (l < x0) x0 = l;
      if (r > x1) x1 = r;
    }
    return y1 > y0 ? [x0 * unit, y0, x1 * unit, y1] : null;
  }
  function draw() {
    drawPending = false;
    if (!frame) return;
    canvas.hidden = !frame.graphics || (ended && !endOfScript);
    if (!frame.graphics || frame.w <= 0 || frame.h <= 0) return;
    if (canvas.width !== frame.w || canvas.height !== frame.h || !image) {
      canvas.width = frame.w;
      canvas.height = frame.h;
      image = ctx.createImageData(frame.w, frame.h);
      pixels32 = new Uint32Array(image.data.buffer);
      shown = null; // a resized canvas is blank
      fit();
    }
    const heap = Module.HEAPU8;
    const words = Module.HEAPU32;
    const lut = new Uint32Array(16);
    for (let i = 0; i < 16; ++i) {
      const c = words[(frame.rgb >> 2) + i];
      lut[i] = (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff)) >>> 0;
    }
    const src = heap.subarray(frame.pixels, frame.pixels + frame.w * frame.h);
    const box = changedBox(src, lut, frame.w, frame.h);
    if (!box) return;
    const [x0, y0, x1, y1] = box;
    for (let y = y0; y < y1; ++y)
      for (let i = y * frame.w + x0, end = y * frame.w + x1; i < end; ++i)
        pixels32[i] = lut[src[i] & 15];
    shown.set(src.subarray(y0 * frame.w, y1 * frame.w), y0 * frame.w);
    shownLut = lut;
    ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    if (!firstDrawn) {
      firstDrawn = true;
      performance.mark('first-frame'); // read by the benchmark
      const focus = document.activeElement;
      if (!bare && (!focus || focus === document.body)) canvas.focus({ preventScroll: true });
    }
  }

  // --- The tone: a square-wave oscillator, once the browser lets the page make sound.
  // Each change of the tone comes with its time on the program's clock and is scheduled at that
  // time on the audio clock, a little ahead, so that a tone lasts exactly as long as the program
  // kept it on, however late the page hears of it.
  const TONE_LEAD = 0.03; // seconds ahead of the audio clock that a tone after silence starts
  let audio = null;
  let osc = null;
  let gain = null;
  let toneHz = 0;
  let toneAt = null; // seconds on the program's clock of the last change, if known
  let toneOffset = null; // the audio clock less the program's clock, in seconds
  let quietTimer = 0;
  function applyTone(starting) {
    if (!audio) return;
    const now = audio.currentTime;
    let t = now;
    if (toneAt !== null) {
      // A tone after silence sets the two clocks in step again if they have drifted apart (a
      // context just made or woken, a program clock that fell behind real time, a pause).
      const late = toneOffset === null || toneAt + toneOffset < now;
      if (starting && (late || toneAt + toneOffset > now + 4 * TONE_LEAD))
        toneOffset = now + TONE_LEAD - toneAt;
      if (toneOffset !== null) t = Math.max(now, toneAt + toneOffset);
    }
    const hz = toneHeld() ? 0 : toneHz;
    if (hz > 0) osc.frequency.setValueAtTime(hz, t);
    gain.gain.setValueAtTime(hz > 0 ? 0.06 : 0, t);
    // A running audio context costs CPU even when silent: it sleeps between tones.
    clearTimeout(quietTimer);
    if (hz > 0) {
      if (audio.state === 'suspended') audio.resume().catch(() => {});
    } else {
      quietTimer = setTimeout(() => {
        if ((toneHz === 0 || toneHeld()) && audio.state === 'running') audio.suspend().catch(() => {});
      }, 500);
    }
  }
  function startAudio() {
    if (audio) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try {
      audio = new AC();
      gain = audio.createGain();
      gain.gain.value = 0;
      gain.connect(audio.destination);
      osc = audio.createOscillator();
      osc.type = 'square';
      osc.connect(gain);
      osc.start();
      toneAt = null; // a tone already on sounds from now
      applyTone(false);
    } catch (e) {
      audio = null;
    }
  }

  // Resumes the suspended program. A program that ends on resuming unwinds with ExitStatus:
  // that is its exit, not an error of the page.
  function resume(wakeUp) {
    try {
      wakeUp();
    } catch (e) {
      if (!e || e.name !== 'ExitStatus') throw e;
    }
  }

  // --- Keys: DOS codes by the table the program hands over, printable keys by what they type.
  const named = new Map();
  let keyWaiter = null;
  function pushKey(bytes) {
    if (Floxen.keys.length > MAXKEYS || Floxen.paused) return; // held: keys are dropped
    for (const b of bytes) Floxen.keys.push(b);
    const w = keyWaiter;
    keyWaiter = null;
    if (w) resume(w);
  }
  function typed(e) {
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    if ((e.ctrlKey || e.altKey || e.metaKey) && !altGr) return null;
    if (e.key.length !== 1) return null; // one UTF-16 unit: the Latin-1 range is in it
    const c = e.key.charCodeAt(0);
    return c >= 32 && c < 256 && c !== 127 ? [c] : null;
  }
  function toggleFullScreen() {
    // With the on-screen keys shown the whole page fills the screen, so that they stay.
    const box = bare ? canvas : $('pad').hidden ? $('screen') : document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
  }
  document.addEventListener('keydown', (e) => {
    startAudio();
    if (e.key === 'Pause' || e.key === 'F9') {
      e.preventDefault();
      if (!e.repeat) togglePause();
      return;
    }
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (/^F\d+$/.test(e.key)) return; // the other function keys belong to the browser
    if (e.key === 'Tab') {
      // Tab moves through the page's controls (no lesson reads it), from the picture to the first.
      if (!bare && !e.shiftKey && (e.target === canvas || e.target === document.body)) {
        e.preventDefault();
        const first = document.querySelector('header button:enabled, header a');
        if (first) first.focus();
      }
      return;
    }
    if (onControl(e.target)) {
      // A control has the keys; Esc gives them back to the program.
      if (e.key === 'Escape') {
        e.preventDefault();
        focusPicture();
      }
      return;
    }
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    // Ctrl and Alt combinations are the browser's (Ctrl+C: see the copy event below).
    if ((e.ctrlKey || e.altKey || e.metaKey) && !altGr) return;
    const bytes = named.get(e.code) || named.get(e.key) || typed(e);
    if (!bytes) return;
    e.preventDefault();
    pushKey(bytes);
  });
  canvas.addEventListener('pointerdown', startAudio);

  // --- The image cache file in IndexedDB, by hand: its one entry is read before the program
  // starts and checked as the program checks the file on disk (a plain file of a sane size);
  // a damaged entry is dropped, and the program draws the model again. The database keeps the
  // layout of earlier versions of the page (Emscripten's IDBFS) so that their files still count.
  const CACHE = 'FLOXENFILE.BIN';
  const CACHEPATH = STORE + '/' + CACHE;
  const DBNAME = STORE;
  const DBVERSION = 21;
  const DBFILES = 'FILE_DATA';
  const MAXCACHE = 16 << 20; // far above the largest cache the lessons make
  const STOREWAIT = 5000; // ms the storage may take to open
  let db = null; // the open database; null: nothing is kept
  let storedState = ''; // the cache file as last stored ('' when there is none)
  let storeBroken = false;
  function cacheState() {
    const FS = Module.FS;
    try {
      const st = FS.lstat(CACHEPATH);
      return FS.isFile(st.mode) ? st.size + ':' + st.mtime.getTime() : 'not a file';
    } catch (e) {
      return '';
    }
  }
  function openStore() {
    return new Promise((resolve, reject) => {
      // A storage that never answers must not keep the program from starting.
      setTimeout(() => reject(new Error('the storage does not answer')), STOREWAIT);
      let idb;
      try {
        idb = window.indexedDB;
      } catch (e) {
        idb = null;
      }
      if (!idb) {
        reject(new Error('no IndexedDB'));
        return;
      }
      let req;
      try {
        req = idb.open(DBNAME, DBVERSION);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = () => {
        const d = req.result;
        if (!d.objectStoreNames.contains(DBFILES))
          d.createObjectStore(DBFILES).createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => {
        if (req.result.objectStoreNames.contains(DBFILES)) resolve(req.result);
        else reject(new Error('the database has no file table'));
      };
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('the database is held by another page'));
    });
  }
  // The entry's bytes, or a reason it is refused.
  function checkEntry(entry) {
    if (!entry || typeof entry !== 'object') return { why: 'it is not a file entry' };
    const mode = entry.mode;
    if (typeof mode !== 'number' || (mode & 0o170000) !== 0o100000)
      return { why: 'it is not a plain file' };
    let bytes = entry.contents;
    if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
    if (!(bytes instanceof Uint8Array)) return { why: 'it holds no bytes' };
    if (bytes.length > MAXCACHE) return { why: 'it is ' + bytes.length + ' bytes long' };
    return { bytes };
  }
  function dbRequest(mode, use) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction(DBFILES, mode);
      let result;
      const req = use(tx.objectStore(DBFILES));
      req.onsuccess = () => {
        result = req.result;
      };
      tx.oncomplete = () => resolve(result);
      tx.onerror = tx.onabort = () => reject(tx.error || req.error || new Error('refused'));
    });
  }
  async function loadCache() {
    try {
      db = await openStore();
    } catch (e) {
      db = null;
      storeBroken = true;
      status('This browser keeps no storage for the page: nothing is stored, and the lepton lesson draws its model on every visit.');
      return;
    }
    let entry;
    try {
      entry = await dbRequest('readonly', (files) => files.get(CACHEPATH));
    } catch (e) {
      entry = undefined;
    }
    if (entry === undefined) return;
    const checked = checkEntry(entry);
    if (checked.bytes) {
      Module.FS.writeFile(CACHEPATH, checked.bytes);
      return;
    }
    status('The stored image cache file is refused (' + checked.why + '): the lepton lesson draws it again.');
    try {
      await dbRequest('readwrite', (files) => files.delete(CACHEPATH));
    } catch (e) {
      // Left as it is: it is refused again on the next visit.
    }
  }
  // Stores the cache file when it has changed since it was last stored; then `done`.
  function saveCache(done) {
    const now = cacheState();
    if (!db || storeBroken || now === storedState) {
      done();
      return;
    }
    let write;
    try {
      if (now === '' || now === 'not a file') {
        write = (files) => files.delete(CACHEPATH);
      } else {
        const FS = Module.FS;
        const entry = { timestamp: new Date(), mode: FS.stat(CACHEPATH).mode, contents: FS.readFile(CACHEPATH) };
        write = (files) => files.put(entry, CACHEPATH);
      }
    } catch (e) {
      done();
      return;
    }
    dbRequest('readwrite', write).then(() => {
      storedState = now;
      resume(done);
    }, () => {
      storeBroken = true;
      status('The image cache file cannot be kept in this browser\'s storage; it is drawn again on the next visit.');
      resume(done);
    });
  }

  // --- Saving the picture: the screen as shown, in its 4:3 shape.
  let savedCount = 0;
  function savePicture() {
    if (!frame || !frame.graphics) return;
    draw();
    const out = document.createElement('canvas');
    out.width = 640;
    out.height = 480;
    const c = out.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(canvas, 0, 0, 640, 480);
    out.toBlob((blob) => {
      if (!blob) return;
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = program + '-' + String(++savedCount).padStart(3, '0') + '.png';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  }

  // --- Loading: the program's .wasm fetched with a progress line; when it fails, what failed
  // and what to do.
  let loading = true;
  function loaded() {
    if (!loading) return;
    loading = false;
    const box = $('loading');
    if (box) box.hidden = true;
  }
  function loadFailed(what) {
    loading = false;
    const local = location.protocol === 'file:';
    const text = NAME + ' could not be loaded: ' + what + '. ' + (local
      ? 'The page is opened as a file, and browsers load its program only from a web server: serve its folder (for example ./run.sh web, or python3 -m http.server in it) and open the address it prints.'
      : 'Check the connection and reload the page; if it fails again, the site lacks some of its files.');
    const line = $('loadtext');
    if (line) line.textContent = text;
    const bar = $('loadbar');
    if (bar) bar.hidden = true;
  }
  window.FloxenLoadFailed = (src) => loadFailed(src + ' did not load');
  function loadProgress(got, total) {
    const bar = $('loadbar');
    const line = $('loadtext');
    if (!bar || !line || !loading) return;
    const kb = (n) => Math.round(n / 1024);
    if (total > 0) {
      bar.value = Math.min(got / total, 1);
      line.textContent = 'Loading ' + NAME + '\u2026 ' + kb(got) + ' of ' + kb(total) + ' KB';
    } else {
      line.textContent = 'Loading ' + NAME + '\u2026 ' + kb(got) + ' KB';
    }
  }
  async function fetchWasm(url) {
    const res = await fetch(url, { credentials: 'same-origin' });
    if (!res.ok) throw new Error('the server answered ' + res.status + ' ' + res.statusText);
    const total = Number(res.headers.get('Content-Length')) || 0;
    if (!res.body || !res.body.getReader) return new Uint8Array(await res.arrayBuffer());
    const reader = res.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      loadProgress(got, total);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return bytes;
  }
  // Emscripten's hook: the module is compiled here so that the page can show its progress and
  // say what failed (Emscripten's own loading fails silently on a file:// page). A page that
  // carries the program in itself sets window.FloxenWasmBinary to its bytes.
  function instantiateWasm(imports, receive) {
    const file = program + '.wasm';
    const embedded = window.FloxenWasmBinary;
    const bytes = embedded ? Promise.resolve(embedded) : fetchWasm(file).catch((e) => {
      throw new Error(file + ' did not load (' + (e && e.message ? e.message : e) + ')');
    });
    bytes.then((b) => WebAssembly.instantiate(b, imports).catch((e) => {
      throw new Error(file + ' is damaged (' + (e && e.message ? e.message : e) + ')');
    })).then((r) => receive(r.instance, r.module)).catch((e) => loadFailed(e.message || String(e)));
    return {};
  }

  // --- Pause: F9, Pause or the button hold the program at its next yield to the browser. The
  // running time, the clock of a person's run, stands still meanwhile; keys are dropped.
  let pausedAt = 0; // performance.now() when the pause began
  let pausedMs = 0; // the time spent paused before that
  let goingOn = null; // wakes the program held by the pause
  let muted = false; // the Sound button is off
  function toneHeld() {
    return muted || Floxen.paused;
  }
  function runningMs() {
    return (Floxen.paused ? pausedAt : performance.now()) - pausedMs;
  }
  function whenGoingOn(wakeUp) {
    if (Floxen.paused) goingOn = wakeUp;
    else wakeUp();
  }
  let statusBeforePause = '';
  function setPaused(on) {
    if (on === Floxen.paused) return;
    Floxen.paused = on;
    const button = bare ? null : $('pause');
    if (button) button.setAttribute('aria-pressed', String(on));
    if (on) {
      pausedAt = performance.now();
      statusBeforePause = lastStatus;
      status('Paused: F9, Pause or the Pause button goes on.');
    } else {
      pausedMs += performance.now() - pausedAt;
      status(statusBeforePause);
    }
    applyTone();
    if (!on && goingOn) {
      const w = goingOn;
      goingOn = null;
      resume(w);
    }
  }
  function togglePause() {
    // A key script runs on its own clock: it is never held.
    if (ended || params.has('keys')) return;
    setPaused(!Floxen.paused);
  }

  // --- Focus: the picture has the keys; Tab moves on to the controls, and Esc or a click on
  // the picture brings the keys back.
  function onControl(el) {
    return !!(el && el !== canvas && el.closest &&
      el.closest('button, a, input, select, textarea, summary, [contenteditable]'));
  }
  function focusPicture() {
    if (!canvas.hidden) canvas.focus();
  }

  // --- Ctrl+C copies the text on the screen, as in the window, unless the person has selected
  // some of the page's own text.
  function screenText() {
    if (!window.Module || !Module._floxenScreenText || !Module.HEAPU8) return '';
    const heap = Module.HEAPU8;
    let at = Module._floxenScreenText();
    let text = '';
    while (heap[at]) text += String.fromCharCode(heap[at++]);
    return text;
  }
  document.addEventListener('copy', (e) => {
    if (String(window.getSelection ? window.getSelection() : '') !== '') return;
    let text = '';
    try {
      text = screenText();
    } catch (err) {
      text = '';
    }
    if (!text) {
      status('There is no text on the screen to copy.');
      return;
    }
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
    status('The text on the screen is copied.');
  });

  // --- On-screen keys, for touch screens and on request: each types its key as a key press.
  // The names are the key script's, without brackets.
  const PAD = [
    // name, DOM key it stands for, text on the button
    ['Esc', 'Escape', 'Esc'], ['Enter', 'Enter', 'Enter'], ['Space', ' ', 'Space'],
    ['PgDn', 'PageDown', 'PgDn'], ['Left', 'ArrowLeft', '\u2190'], ['Up', 'ArrowUp', '\u2191'],
    ['Down', 'ArrowDown', '\u2193'], ['Right', 'ArrowRight', '\u2192'],
  ];
  function buildPad() {
    const pad = $('pad');
    const add = (name, text, bytes) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.setAttribute('aria-label', name);
      if (text.length > 1) b.className = 'wide';
      // A tap or click keeps the focus where it was, so typed keys still reach the program.
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', () => {
        startAudio();
        pushKey(bytes());
      });
      pad.appendChild(b);
    };
    for (const [name, dom, text] of PAD) add(name, text, () => named.get(dom) || [dom.charCodeAt(0)]);
    for (const c of '1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ') add(c, c, () => [c.charCodeAt(0)]);
  }
  function showPad(on) {
    $('pad').hidden = !on;
    document.body.classList.toggle('padded', on);
    $('keys').setAttribute('aria-pressed', String(on));
    fit();
  }

  // --- The page's controls.
  function setUpControls() {
    buildPad();
    const touch = window.matchMedia && matchMedia('(pointer: coarse)').matches;
    showPad(!!touch);
    $('keys').addEventListener('click', () => showPad($('pad').hidden));
    $('pause').addEventListener('click', togglePause);
    if (params.has('keys')) $('pause').disabled = true;
    $('restart').addEventListener('click', () => location.reload());
    $('again').addEventListener('click', () => location.reload());
    $('sound').addEventListener('click', () => {
      muted = !muted;
      $('sound').setAttribute('aria-pressed', String(!muted));
      startAudio();
      applyTone();
    });
    $('helpbutton').addEventListener('click', () => {
      const help = $('help');
      help.hidden = !help.hidden;
      $('helpbutton').setAttribute('aria-expanded', String(!help.hidden));
      fit();
    });
    for (const el of document.querySelectorAll('[data-for]')) el.hidden = el.dataset.for !== program;
    canvas.addEventListener('pointerdown', () => canvas.focus());
  }

  let ended = false;
  const Floxen = {
    keys: [],
    paused: false,
    setFrame(pixels, rgb, w, h, graphics) {
      loaded();
      const sized = !frame || frame.w !== w || frame.h !== h || frame.graphics !== !!graphics;
      frame = { pixels, rgb, w, h, graphics: !!graphics };
      if (sized) image = null;
    },
    frameChanged() {
      if (drawPending) return;
      drawPending = true;
      requestAnimationFrame(draw);
    },
    draw,
    announce,
    nameKey(dom, first, second) {
      named.set(dom, second < 0 ? [first] : [first, second]);
    },
    whenKey(wakeUp) {
      flushLive();
      if (Floxen.keys.length > 0) wakeUp();
      else keyWaiter = wakeUp;
    },
    tone(hz, atMs) {
      const starting = hz > 0 && toneHz === 0;
      toneHz = hz;
      toneAt = atMs / 1000;
      applyTone(starting);
    },
    store: saveCache,
    runningMs,
    whenGoingOn,
    ended(code) {
      if (ended) return;
      ended = true;
      setPaused(false);
      loaded();
      flushLive();
      draw();
      document.title = endOfScript ? 'end-of-script' : 'exit ' + code;
      if (bare || endOfScript) return;
      // The run is over: the picture goes, and the page offers a new one.
      canvas.hidden = true;
      $('endtext').textContent = NAME + ' has ended.';
      $('ended').hidden = false;
      $('pause').disabled = true;
      const focus = document.activeElement;
      if (!focus || focus === document.body || focus === canvas) $('again').focus();
      if (!params.has('keys'))
        status((lastStatus ? lastStatus + ' \u2014 ' : '') + NAME + ' has ended.');
    },
  };
  window.Floxen = Floxen;

  const args = ['--trace=' + TRACE];
  if (params.has('adapter')) args.push('--adapter=' + params.get('adapter'));
  if (params.has('keys')) args.push('--headless', '--keys=' + params.get('keys'));
  if (params.has('lesson')) {
    // A name that is no lesson is said on the page; the program then starts at its title.
    const why = window.FloxenLessons ? FloxenLessons.refusal(program, params.get('lesson'))
      : 'this page has no list of lessons: ' + program + ' starts at its title.';
    if (why) status(why);
    else args.push('--lesson=' + params.get('lesson'));
  }

  function setUp() {
    const FS = Module.FS;
    FS.createDevice('/dev', 'trace', null, traceByte);
    FS.mkdir(STORE);
    FS.chdir(STORE);
    Module.addRunDependency('store');
    loadCache().catch(() => {}).finally(() => {
      storedState = cacheState();
      Module.removeRunDependency('store');
    });
  }

  function print(text) {
    console.info(text);
    status(text);
    say(text);
  }

  // The command line's advice, worded for the page.
  function forPage(text) {
    return text.replace(/; try --help$/, ' in the page\'s address (the README lists its parameters)');
  }

  if (addressError) {
    loaded();
    status(program + ': ' + addressError);
    document.title = 'exit 2';
    window.Module = { noInitialRun: true, preRun: [] };
    return;
  }

  window.Module = {
    arguments: args,
    thisProgram: program,
    preRun: [setUp],
    instantiateWasm,
    print,
    printErr: (text) => {
      console.warn(text);
      status(forPage(text));
    },
    // The programs read a line only to wait after a start-up failure: there is none to read.
    stdin: () => null,
    onAbort: (what) => {
      if (loading) loadFailed(program + '.wasm did not load (' + what + ')');
      else status(program + ' stopped: ' + what);
    },
  };

  if (!bare) {
    $('full').addEventListener('click', toggleFullScreen);
    $('save').addEventListener('click', savePicture);
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
    setUpControls();
  } else {
    document.addEventListener('fullscreenchange', fit);
  }
})();
