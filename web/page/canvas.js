// The picture: palette indices in the program's memory through one lookup into the canvas, once
// per refresh; the canvas's size on the page; saving the screen as a picture.

// [x0, y0, x1, y1) around the pixels of `src` that differ from `shown`, null when none do. Rows
// are compared four pixels at a time where they line up.
function changedBox(src, shown, w, h) {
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

export function makeCanvas(page) {
  const { canvas, bare } = page;
  // Desynchronized: the canvas's updates go to the screen without a full composited frame each
  // (an animation's frames cost the browser less CPU).
  const ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
  let frame = null; // where the program keeps its screen: { pixels, rgb, w, h, graphics }
  let image = null;
  let pixels32 = null;
  let drawPending = false;
  let firstDrawn = false;
  // The palette indices on the canvas now and the colours they were put in: a draw converts
  // and puts only the box around the pixels that changed since (an animation moves a small
  // picture; a whole frame each time would cost the CPU of a page that never rests).
  let shown = null;
  let shownLut = null;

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
    const box = page.$('screen');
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

  // The box that changed since the last draw, the whole frame when the canvas or the colours
  // are new.
  function changed(src, lut, w, h) {
    if (!shown || shown.length !== src.length || shownLut.some((c, i) => c !== lut[i])) {
      shown = new Uint8Array(src.length);
      return [0, 0, w, h];
    }
    return changedBox(src, shown, w, h);
  }

  function draw() {
    drawPending = false;
    if (!frame) return;
    canvas.hidden = !frame.graphics || (page.ended && !page.endOfScript);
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
    const box = changed(src, lut, frame.w, frame.h);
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

  // Saving the picture: the screen as shown, in its 4:3 shape.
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
      a.download = page.program + '-' + String(++savedCount).padStart(3, '0') + '.png';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }, 'image/png');
  }

  return {
    fit,
    draw,
    savePicture,
    // The program's screen: where its pixels and colours are, its size, graphics or text.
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
  };
}
