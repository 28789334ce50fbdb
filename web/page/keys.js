// Keys: DOS codes by the table the program hands over, printable keys by what they type; the
// page's own keys (pause, full screen, Tab to the controls, Esc back to the picture); Ctrl+C
// copies the text on the screen.
import { resume } from './resume.js';

const MAXKEYS = 64; // a key held down for long does not pile up forever

function typed(e) {
  const altGr = e.getModifierState && e.getModifierState('AltGraph');
  if ((e.ctrlKey || e.altKey || e.metaKey) && !altGr) return null;
  if (e.key.length !== 1) return null; // one UTF-16 unit: the Latin-1 range is in it
  const c = e.key.charCodeAt(0);
  return c >= 32 && c < 256 && c !== 127 ? [c] : null;
}

// The text on the program's screen, '' when there is none to read.
function screenText() {
  if (!window.Module || !Module._floxenScreenText || !Module.HEAPU8) return '';
  const heap = Module.HEAPU8;
  let at = Module._floxenScreenText();
  let text = '';
  while (heap[at]) text += String.fromCharCode(heap[at++]);
  return text;
}

export function makeKeys(page) {
  const floxen = page.floxen;
  const named = new Map(); // DOM code or key: the bytes the program reads for it
  let waiter = null; // wakes the program waiting for a key

  function push(bytes) {
    if (floxen.keys.length > MAXKEYS || floxen.paused) return; // held: keys are dropped
    for (const b of bytes) floxen.keys.push(b);
    const w = waiter;
    waiter = null;
    if (w) resume(w);
  }

  return {
    // The program's key table: the DOM's name of a key and its one or two DOS bytes.
    name(dom, first, second) {
      named.set(dom, second < 0 ? [first] : [first, second]);
    },
    // The bytes of a key by its DOM key name, for the on-screen keys.
    bytesOf(dom) {
      return named.get(dom);
    },
    push,
    whenKey(wakeUp) {
      if (floxen.keys.length > 0) wakeUp();
      else waiter = wakeUp;
    },
    // The document's key and copy events, with the parts of the page they call.
    listen({ audio, pause, focus, status, toggleFullScreen }) {
      const { canvas, bare } = page;
      document.addEventListener('keydown', (e) => {
        audio.start();
        if (floxen.replaying && e.key === 'Escape') {
          floxen.replayStopped = true; // a long replay stops, and the program starts afresh
          return;
        }
        if (e.key === 'Pause' || e.key === 'F9') {
          e.preventDefault();
          if (!e.repeat) pause.toggle();
          return;
        }
        if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
          e.preventDefault();
          if (!e.repeat) toggleFullScreen();
          return;
        }
        if (/^F\d+$/.test(e.key)) return; // the other function keys belong to the browser
        if (e.key === 'Tab') {
          // Tab moves through the page's controls (no lesson reads it), from the picture to the
          // first.
          if (!bare && !e.shiftKey && (e.target === canvas || e.target === document.body)) {
            e.preventDefault();
            const first = document.querySelector('header button:enabled, header a');
            if (first) first.focus();
          }
          return;
        }
        if (focus.onControl(e.target)) {
          // A control has the keys; Esc gives them back to the program.
          if (e.key === 'Escape') {
            e.preventDefault();
            focus.picture();
          }
          return;
        }
        const altGr = e.getModifierState && e.getModifierState('AltGraph');
        // Ctrl and Alt combinations are the browser's (Ctrl+C: see the copy event below).
        if ((e.ctrlKey || e.altKey || e.metaKey) && !altGr) return;
        const bytes = named.get(e.code) || named.get(e.key) || typed(e);
        if (!bytes) return;
        e.preventDefault();
        push(bytes);
      });
      canvas.addEventListener('pointerdown', audio.start);

      // Ctrl+C copies the text on the screen, as in the window, unless the person has selected
      // some of the page's own text.
      document.addEventListener('copy', (e) => {
        if (String(window.getSelection ? window.getSelection() : '') !== '') return;
        let text = '';
        try {
          text = screenText();
        } catch {
          text = '';
        }
        if (!text) {
          status.show('There is no text on the screen to copy.');
          return;
        }
        e.clipboardData.setData('text/plain', text);
        e.preventDefault();
        status.show('The text on the screen is copied.');
      });
    },
  };
}
