// The end of a run: the title says how it ended (the harness reads it); on a person's page the
// picture goes, and the page offers a new run.

// How a key script's run ended, in one line; '' where the program says why itself.
function scriptEnd(page, code) {
  const { NAME } = page;
  if (page.endOfScript) return 'The key script is used up: ' + NAME + ' waits for a key after its last one.';
  if (code === 4) {
    return 'The key script stalled: ' + NAME + ' ran 30 minutes on its clock without taking a key' +
      (page.program === 'floxenli' ? ' (its title drops a key typed before it starts: begin the script with <wait:1000>).' : '.');
  }
  return code === 0 ? NAME + ' ended at a Q of the key script.' : '';
}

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
    const why = page.params.has('keys') ? scriptEnd(page, code) : '';
    if (why) status.show((status.last ? status.last + ' \u2014 ' : '') + why);
    if (page.bare || page.endOfScript) return;
    page.canvas.hidden = true;
    $('endtext').textContent = NAME + ' has ended.';
    $('ended').hidden = false;
    $('pause').disabled = true;
    const focus = document.activeElement;
    if (!focus || focus === document.body || focus === page.canvas) $('again').focus();
    if (!page.scripted)
      status.show((status.last ? status.last + ' \u2014 ' : '') + NAME + ' has ended.');
  };
}
