// The trace device: the program's trace lines, byte by byte; each whole line to the console with
// trace=1, and the events the page acts on.

export function makeTrace(page, live) {
  const toConsole = page.params.get('trace') === '1';
  function traced(line) {
    if (toConsole) console.log(line);
    const event = line.split(' ', 2)[1];
    if (event === 'end-of-script') page.endOfScript = true;
    // A lesson link: the title and menus it passed are not read out before the lesson.
    else if (event === 'lesson') live.clear();
  }
  let bytes = [];
  return function traceByte(c) {
    if (c === null || c === undefined) return;
    if (c !== 10) {
      bytes.push(c);
      return;
    }
    let line = '';
    for (let i = 0; i < bytes.length; i += 4096)
      line += String.fromCharCode.apply(null, bytes.slice(i, i + 4096));
    bytes = [];
    traced(line);
  };
}
