// The lessons a link can open (PROGRAM.html?lesson=NAME), as the build read them from the
// programs' own list; the page checks a link's name here before handing it to the program, and
// the index fills in each link's full address. Also registers the service worker that keeps the
// site working without network once visited.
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

  // On the index: each link's address in full, ready to copy and hand out.
  function showAddresses() {
    for (const code of document.querySelectorAll('ul.lessons code'))
      code.textContent = new URL(code.textContent, location.href).href;
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', showAddresses);
  else showAddresses();

  // Served pages only: a page opened from a file has no service worker. After the page has
  // loaded, so that caching the site does not slow its start.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }

  return { list, refusal };
})();
