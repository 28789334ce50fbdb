// The page's half of the browser backend (backends/web.cpp calls the global `Floxen`): the
// canvas, the keys, the tone, the stored folder, the trace and the live region; and the
// options of the page's address, handed to the program as its command line.
//
// Address: PROGRAM.html?adapter=vga|ega|cga|herc&keys=SCRIPT&bare=1&trace=1&lesson=NAME
'use strict';

(function () {
  const program = document.documentElement.dataset.program;
  const STORE = '/store'; // the program's folder, kept in IndexedDB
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

  // --- The live region: the text of every page and prompt, as the program writes it.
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

  // --- The trace: every line to the console with trace=1; pages and texts to the live region.
  let endOfScript = false;
  function quoted(line) {
    const out = [];
    const re = /"((?:[^"\\]|\\.)*)"/g;
    for (let m; (m = re.exec(line));) out.push(m[1].replace(/\\(.)/g, '$1'));
    return out;
  }
  function traced(line) {
    if (traceToConsole) console.log(line);
    const event = line.split(' ', 2)[1];
    if (event === 'end-of-script') endOfScript = true;
    else if (event === 'page') say(quoted(line).join(' '));
    else if (event === 'text') say(quoted(line).join(' '));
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
    // The largest whole multiple of 640x480 in device pixels, else the largest 4:3 that fits.
    const box = $('screen');
    const dpr = window.devicePixelRatio || 1;
    const bw = box.clientWidth * dpr;
    const bh = box.clientHeight * dpr;
    const k = Math.min(Math.floor(bw / 640), Math.floor(bh / 480));
    let w, h;
    if (k >= 1) {
      w = 640 * k;
      h = 480 * k;
    } else if (bw * 3 <= bh * 4) {
      w = bw;
      h = (bw * 3) / 4;
    } else {
      h = bh;
      w = (bh * 4) / 3;
    }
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
    canvas.hidden = !frame.graphics;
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
    }
  }

  // --- The tone: a square-wave oscillator, once the browser lets the page make sound.
  let audio = null;
  let osc = null;
  let gain = null;
  let toneHz = 0;
  let quietTimer = 0;
  function applyTone() {
    if (!audio) return;
    const t = audio.currentTime;
    if (toneHz > 0) osc.frequency.setValueAtTime(toneHz, t);
    gain.gain.setValueAtTime(toneHz > 0 ? 0.06 : 0, t);
    // A running audio context costs CPU even when silent: it sleeps between tones.
    clearTimeout(quietTimer);
    if (toneHz > 0) {
      if (audio.state === 'suspended') audio.resume().catch(() => {});
    } else {
      quietTimer = setTimeout(() => {
        if (toneHz === 0 && audio.state === 'running') audio.suspend().catch(() => {});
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
      applyTone();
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
    if (Floxen.keys.length > MAXKEYS) return;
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
    const box = bare ? canvas : $('screen');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
  }
  document.addEventListener('keydown', (e) => {
    startAudio();
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (/^F\d+$/.test(e.key)) return; // the other function keys belong to the browser
    let bytes = null;
    if (!e.metaKey) bytes = named.get(e.code) || named.get(e.key) || null;
    if (!bytes && e.ctrlKey && !e.altKey && /^[a-z]$/i.test(e.key))
      bytes = [e.key.toLowerCase().charCodeAt(0) - 96];
    if (!bytes) bytes = typed(e);
    if (!bytes) return;
    e.preventDefault();
    pushKey(bytes);
  });
  canvas.addEventListener('pointerdown', startAudio);

  // --- The program's folder in IndexedDB: loaded before the program starts, stored again
  // whenever the program is about to wait and a file in it has changed.
  let storedState = '';
  let storeBroken = false;
  function folderState() {
    const FS = Module.FS;
    const parts = [];
    for (const name of FS.readdir(STORE).sort()) {
      if (name === '.' || name === '..') continue;
      const st = FS.stat(STORE + '/' + name);
      parts.push(name + ':' + st.size + ':' + st.mtime.getTime());
    }
    return parts.join('/');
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

  let ended = false;
  const Floxen = {
    keys: [],
    setFrame(pixels, rgb, w, h, graphics) {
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
    nameKey(dom, first, second) {
      named.set(dom, second < 0 ? [first] : [first, second]);
    },
    whenKey(wakeUp) {
      flushLive();
      if (Floxen.keys.length > 0) wakeUp();
      else keyWaiter = wakeUp;
    },
    tone(hz) {
      toneHz = hz;
      applyTone();
    },
    store(wakeUp) {
      let now;
      try {
        now = folderState();
      } catch (e) {
        wakeUp();
        return;
      }
      if (now === storedState || storeBroken) {
        wakeUp();
        return;
      }
      Module.FS.syncfs(false, (err) => {
        if (err) {
          storeBroken = true;
          status('The image cache file cannot be kept in this browser\'s storage; it is drawn again on the next visit.');
        } else {
          storedState = now;
        }
        resume(wakeUp);
      });
    },
    ended(code) {
      if (ended) return;
      ended = true;
      flushLive();
      draw();
      document.title = endOfScript ? 'end-of-script' : 'exit ' + code;
      if (!bare && !params.has('keys'))
        status((lastStatus ? lastStatus + ' \u2014 ' : '') + program +
          ' has ended. Reload the page to start it again.');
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
    FS.mount(FS.filesystems.IDBFS, {}, STORE);
    FS.chdir(STORE);
    Module.addRunDependency('store');
    FS.syncfs(true, (err) => {
      if (err) {
        storeBroken = true;
        status('This browser keeps no storage for the page: the image cache file is drawn on every visit.');
      }
      try {
        storedState = folderState();
      } catch (e) {
        storedState = '';
      }
      Module.removeRunDependency('store');
    });
  }

  function print(text) {
    console.info(text);
    status(text);
    say(text);
  }

  if (addressError) {
    status(program + ': ' + addressError);
    document.title = 'exit 2';
    window.Module = { noInitialRun: true, preRun: [] };
    return;
  }

  window.Module = {
    arguments: args,
    thisProgram: program,
    preRun: [setUp],
    print,
    printErr: (text) => {
      console.warn(text);
      status(text);
    },
    // The programs read a line only to wait after a start-up failure: there is none to read.
    stdin: () => null,
    onAbort: (what) => status(program + ' stopped: ' + what),
  };

  if (!bare) {
    $('full').addEventListener('click', toggleFullScreen);
    $('save').addEventListener('click', savePicture);
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', fit);
  } else {
    document.addEventListener('fullscreenchange', fit);
  }
})();
