// The page's address: PROGRAM.html?adapter=vga|ega|cga|herc&keys=SCRIPT&bare=1&trace=1&lesson=NAME
// (docs/harness.md), and the command line it hands the program.

// The query's parameters, split by hand so that a '+' in a key script stays a '+' key; `error`
// is what was refused ('' when nothing was).
export function readAddress(search) {
  const params = new Map();
  let error = '';
  const q = search.replace(/^\?/, '');
  for (const part of q ? q.split('&') : []) {
    const eq = part.indexOf('=');
    const name = eq < 0 ? part : part.slice(0, eq);
    const value = eq < 0 ? '' : part.slice(eq + 1);
    try {
      params.set(decodeURIComponent(name), decodeURIComponent(value));
    } catch {
      error = 'the address has a malformed %-escape in ' + name;
    }
  }
  // A NUL cannot reach the program's command line: it is refused as the key script reader
  // refuses it in a file.
  if (!error && (params.get('keys') || '').includes('\0')) error = 'key script: character 0 is not a key';
  return { params, error };
}

// The program's arguments; a lesson name that is no lesson is said with `status` instead (the
// program then starts at its title).
export function commandLine(page, trace, status) {
  const { params, program } = page;
  const args = ['--trace=' + trace];
  if (params.has('adapter')) args.push('--adapter=' + params.get('adapter'));
  if (params.has('keys')) args.push('--headless', '--keys=' + params.get('keys'));
  if (params.has('lesson')) {
    const lessons = window.FloxenLessons;
    const why = lessons ? lessons.refusal(program, params.get('lesson'))
      : 'this page has no list of lessons: ' + program + ' starts at its title.';
    if (why) status.show(why);
    else args.push('--lesson=' + params.get('lesson'));
  }
  return args;
}

// The command line's advice, worded for the page.
export function forPage(text) {
  return text.replace(/; try --help$/, ' in the page\'s address (docs/harness.md lists its parameters)');
}
