// The status line under the picture: one line, the latest word of the page or the program.

export function makeStatus(page) {
  let last = '';
  return {
    show(text) {
      last = text;
      const s = page.$('status');
      if (s) s.textContent = text;
    },
    // The line as last set (a pause puts it back when it ends).
    get last() {
      return last;
    },
  };
}
