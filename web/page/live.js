// The live region: the lines the program read off the screen since it last waited, as it hands
// them over; the page's line-end hyphens read as whole words. Lines in square brackets say what
// the pictures show: read while "Describe pictures" is on, as it is at first.

const LIVEITEMS = 200; // paragraphs kept: a long session does not grow the page forever

// A line saying what a picture shows.
export function isDescription(line) {
  return /^\[.*\]$/.test(line.trim());
}

// "com-" at a line's end and "mon" at the next one's start are the one word "common".
export function joinHyphens(lines) {
  let out = '';
  for (const line of lines) {
    const text = line.trim();
    if (!text) continue;
    if (/[A-Za-z]-$/.test(out) && /^[a-z]/.test(text)) out = out.slice(0, -1) + text;
    else out += (out ? ' ' : '') + text;
  }
  return out;
}

export function makeLive(page) {
  const live = page.bare ? null : page.$('live');
  let pending = [];
  let timer = 0;
  let describing = true;
  function flush() {
    clearTimeout(timer);
    timer = 0;
    if (!live || pending.length === 0) return;
    const p = document.createElement('p');
    p.textContent = pending.join(' ');
    pending = [];
    live.appendChild(p);
    while (live.childNodes.length > LIVEITEMS) live.removeChild(live.firstChild);
  }
  function say(text) {
    text = text.replace(/\s+/g, ' ').trim();
    if (!live || !text) return;
    pending.push(text);
    if (!timer) timer = setTimeout(flush, 250);
  }
  return {
    say,
    flush,
    announce(text) {
      say(joinHyphens(text.split('\n').filter((line) => describing || !isDescription(line))));
    },
    describing: () => describing,
    setDescribing(on) {
      describing = on;
    },
    // Drops what was said and not yet read, and what was read.
    clear() {
      pending = [];
      if (live) live.replaceChildren();
    },
  };
}
