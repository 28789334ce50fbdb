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
  // The snippet to embed this page: its lesson and adapter, none of a test's parameters. A page
  // opened from a file has no address another page could show.
  const lessons = window.FloxenLessons;
  const served = /^https?:$/.test(location.protocol);
  $('embedhelp').hidden = !served || !lessons;
  if (served && lessons) {
    const known = (p) => page.params.has(p) && (p !== 'lesson' || !lessons.refusal(page.program, page.params.get(p)));
    const query = ['lesson', 'adapter'].filter(known)
      .map((p) => p + '=' + encodeURIComponent(page.params.get(p))).join('&');
    const href = location.origin + location.pathname + (query ? '?' + query : '');
    $('embed').textContent = lessons.embedCode(href, page.NAME);
  }
}
