// Focus: the picture has the keys; Tab moves on to the controls, and Esc or a click on the
// picture brings the keys back.

export function makeFocus(page) {
  const { canvas } = page;
  return {
    // Whether `el` is one of the page's controls (it keeps the keys it is typed).
    onControl(el) {
      return !!(el && el !== canvas && el.closest &&
        el.closest('button, a, input, select, textarea, summary, [contenteditable]'));
    },
    picture() {
      if (!canvas.hidden) canvas.focus();
    },
  };
}
