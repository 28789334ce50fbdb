// The lessons a link can open (PROGRAM.html?lesson=NAME), as the build read them from the
// programs' own list; the page checks a link's name here before handing it to the program, and
// the index fills in each link's full address for the adapter chosen, with its snippet to
// embed. Also registers the service worker that keeps the site working without network once
// visited.
'use strict';

window.FloxenLessons = (function () {
  const list = @FLOXEN_LESSONS_JS@;

  // Null when `name` is a lesson of `program`; else the one line the page shows.
  function refusal(program, name) {
    const lessons = list[program] || [];
    if (lessons.some((l) => l[0] === name)) return null;
    const shown = name.length > 40 ? name.slice(0, 40) + '...' : name;
    // eslint-disable-next-line no-control-regex -- control characters are what it replaces
    return program + ' has no lesson "' + shown.replace(/[\u0000-\u001f\u007f]/g, '?') +
      '": it starts at its title. Its lessons: ' + lessons.map((l) => l[0]).join(', ') + '.';
  }

  // A page opened from a file (a folder, a USB stick) loads no program from its folder: its
  // links go to the one-file pages.
  const local = location.protocol === 'file:';
  function pageOf(program) {
    return program + (local ? '-offline.html' : '.html');
  }

  // The snippet that shows a lesson in a teacher's own page.
  function embedCode(href, title) {
    return '<iframe src="' + href + '" title="' + title + '" width="660" height="560" ' +
      'allow="fullscreen; autoplay" style="border: 0"></iframe>';
  }

  // On the index: each lesson's link for the adapter chosen (VGA, the default, goes without
  // saying), its address in full, ready to copy and hand out, and the snippet to embed it.
  function linkCards() {
    const chosen = document.querySelector('input[name="adapter"]:checked');
    const adapter = chosen && chosen.value !== 'vga' ? '&adapter=' + chosen.value : '';
    for (const card of document.querySelectorAll('ul.lessons li')) {
      const a = card.querySelector('a');
      if (!a.dataset.lesson) {
        const m = /^([a-z]+)\.html\?lesson=([a-z0-9-]+)$/.exec(a.getAttribute('href'));
        if (!m) continue;
        a.dataset.program = m[1];
        a.dataset.lesson = m[2];
      }
      a.setAttribute('href', pageOf(a.dataset.program) + '?lesson=' + a.dataset.lesson + adapter);
      const href = new URL(a.getAttribute('href'), location.href).href;
      const code = card.querySelector('code');
      if (code) code.textContent = href;
      let embed = card.querySelector('details.embed');
      if (!embed && !local) {
        embed = document.createElement('details');
        embed.className = 'embed';
        embed.innerHTML = '<summary>Embed in a page</summary><code></code>';
        card.appendChild(embed);
      }
      if (embed) {
        embed.querySelector('code').textContent =
          embedCode(href, a.dataset.program.toUpperCase() + ': ' + a.dataset.lesson);
      }
    }
    for (const a of document.querySelectorAll('a[data-program-link]'))
      a.setAttribute('href', pageOf(a.dataset.programLink) + adapter.replace(/^&/, '?'));
  }
  function setUpIndex() {
    if (!document.querySelector('ul.lessons')) return;
    linkCards();
    for (const r of document.querySelectorAll('input[name="adapter"]')) r.addEventListener('change', linkCards);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUpIndex);
  else setUpIndex();

  // Served pages only: a page opened from a file has no service worker. After the page has
  // loaded, so that caching the site does not slow its start.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }

  return { list, refusal, pageOf, embedCode };
})();
