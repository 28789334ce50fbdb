// The Help button: the section of keys, lessons and fonts under the header, the lessons of this
// page's program only.

export function setUpHelp(page, fit) {
  const { $ } = page;
  $('helpbutton').addEventListener('click', () => {
    const help = $('help');
    help.hidden = !help.hidden;
    $('helpbutton').setAttribute('aria-expanded', String(!help.hidden));
    fit();
  });
  for (const el of document.querySelectorAll('[data-for]')) el.hidden = el.dataset.for !== page.program;
}
