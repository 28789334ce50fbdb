// On-screen keys, for touch screens and on request: each types its key as a key press. The
// names are the key script's, without brackets.

const PAD = [
  // name, DOM key it stands for, text on the button
  ['Esc', 'Escape', 'Esc'], ['Enter', 'Enter', 'Enter'], ['Space', ' ', 'Space'],
  ['PgDn', 'PageDown', 'PgDn'], ['Left', 'ArrowLeft', '\u2190'], ['Up', 'ArrowUp', '\u2191'],
  ['Down', 'ArrowDown', '\u2193'], ['Right', 'ArrowRight', '\u2192'],
];

export function makePad(page, keys, audio, fit) {
  const pad = page.$('pad');
  function add(name, text, bytes) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.setAttribute('aria-label', name);
    if (text.length > 1) b.className = 'wide';
    // A tap or click keeps the focus where it was, so typed keys still reach the program.
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', () => {
      audio.start();
      keys.push(bytes());
    });
    pad.appendChild(b);
  }
  for (const [name, dom, text] of PAD) add(name, text, () => keys.bytesOf(dom) || [dom.charCodeAt(0)]);
  for (const c of '1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ') add(c, c, () => [c.charCodeAt(0)]);

  return {
    shown() {
      return !pad.hidden;
    },
    show(on) {
      pad.hidden = !on;
      document.body.classList.toggle('padded', on);
      page.$('keys').setAttribute('aria-pressed', String(on));
      fit();
    },
  };
}
