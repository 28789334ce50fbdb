// The end of a run: the title says how it ended (the harness reads it); on a person's page the
// picture goes, and the page offers a new run.

export function makeEnd(page, { canvas, live, load, pause, status }) {
  const { $, NAME } = page;
  return function ended(code) {
    if (page.ended) return;
    page.ended = true;
    pause.set(false);
    load.loaded();
    live.flush();
    canvas.draw();
    document.title = page.endOfScript ? 'end-of-script' : 'exit ' + code;
    if (page.bare || page.endOfScript) return;
    page.canvas.hidden = true;
    $('endtext').textContent = NAME + ' has ended.';
    $('ended').hidden = false;
    $('pause').disabled = true;
    const focus = document.activeElement;
    if (!focus || focus === document.body || focus === page.canvas) $('again').focus();
    if (!page.params.has('keys'))
      status.show((status.last ? status.last + ' \u2014 ' : '') + NAME + ' has ended.');
  };
}
