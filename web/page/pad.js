// On-screen keys, for touch screens and on request: each types its key as a key press. The
// names are the key script's, without brackets. Two sides: the keys that move on and the
// arrows (in one cluster) with the digits, and the letters; Q stands apart from them (R beside
// it is "repeat" in the prompts), and at the top menu, where it ends the program, a tap on it
// asks first.

const MOVES = [
  // name, DOM key it stands for, text on the button
  ['Esc', 'Escape', 'Esc'], ['Enter', 'Enter', 'Enter'], ['Space', ' ', 'Space'],
  ['PgDn', 'PageDown', 'PgDn'],
];
// The arrows as on a keyboard: Up above Down, Left and Right beside it.
const ARROWS = [['Up', 'ArrowUp', '\u2191'], ['Left', 'ArrowLeft', '\u2190'],
  ['Down', 'ArrowDown', '\u2193'], ['Right', 'ArrowRight', '\u2192']];

export function makePad(page, { keys, audio, status, fit }) {
  const pad = page.$('pad');
  let quitAsked = false; // Q tapped once at the top menu: the next tap on Q quits
  let quitButton = null;

  function ask(on) {
    quitAsked = on;
    if (!quitButton) return;
    quitButton.textContent = on ? 'Quit?' : 'Q';
    quitButton.setAttribute('aria-pressed', String(on));
  }
  function group(parent, className, label) {
    const g = document.createElement('div');
    g.className = className;
    if (label) {
      g.setAttribute('role', 'group');
      g.setAttribute('aria-label', label);
    }
    parent.appendChild(g);
    return g;
  }
  function add(parent, name, text, bytes) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.setAttribute('aria-label', name);
    b.dataset.key = name;
    if (text.length > 1) b.className = 'wide';
    // A tap or click keeps the focus where it was, so typed keys still reach the program.
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', () => {
      audio.start();
      if (name === 'Q' && page.atTopMenu && !quitAsked) {
        ask(true);
        status.show('Q at the first menu ends ' + page.NAME + ': tap Q again to end it, any other key to stay.');
        return;
      }
      if (quitAsked) {
        ask(false);
        if (name !== 'Q') status.show('');
      }
      keys.push(bytes());
    });
    parent.appendChild(b);
    return b;
  }
  const named = (dom) => () => keys.bytesOf(dom) || [dom.charCodeAt(0)];
  const char = (c) => () => [c.charCodeAt(0)];

  const left = group(pad, 'side left');
  const moves = group(left, 'moves');
  for (const [name, dom, text] of MOVES) add(moves, name, text, named(dom));
  const arrows = group(left, 'arrows', 'Arrow keys');
  for (const [name, dom, text] of ARROWS) add(arrows, name, text, named(dom));
  const digits = group(left, 'digits');
  for (const c of '1234567890') add(digits, c, c, char(c));
  const right = group(pad, 'side right');
  const letters = group(right, 'letters');
  for (const c of 'ABCDEFGHIJKLMNOPRSTUVWXYZ') add(letters, c, c, char(c));
  quitButton = add(group(right, 'quit'), 'Q', 'Q', char('Q'));
  quitButton.setAttribute('aria-pressed', 'false');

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
