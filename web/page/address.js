// The page's address: PROGRAM.html?adapter=vga|ega|cga|herc&keys=SCRIPT&bare=1&trace=1&lesson=NAME
// &resume=1
// (docs/harness.md), and the command line it hands the program.

// Values read in any case, as a hand-typed address may have them (the names are too).
const ANY_CASE = new Set(['adapter', 'lesson']);

// Why a piece of the query does not decode.
function damage(raw) {
  return /%(?![0-9a-f]{2})/i.test(raw) ? 'a stray %' : 'an escape that is no text';
}

// The query's parameters, split by hand so that a '+' in a key script stays a '+' key. `error`
// is what ends the run before it starts ('' when nothing does): a key script the address
// damaged cannot be run. `damaged` is the one line said of the other damaged parameters, left
// out: the program starts without them, at its title.
export function readAddress(search) {
  const params = new Map();
  let error = '';
  const bad = [];
  const q = search.replace(/^\?/, '');
  for (const part of q ? q.split('&') : []) {
    const eq = part.indexOf('=');
    const rawName = eq < 0 ? part : part.slice(0, eq);
    const rawValue = eq < 0 ? '' : part.slice(eq + 1);
    let name, value;
    try {
      name = decodeURIComponent(rawName).toLowerCase();
    } catch {
      bad.push({ part, why: damage(rawName) });
      continue;
    }
    try {
      value = decodeURIComponent(rawValue);
    } catch {
      if (name === 'keys') error = 'the key script in the address has ' + damage(rawValue);
      else bad.push({ part, why: damage(rawValue) });
      continue;
    }
    params.set(name, ANY_CASE.has(name) ? value.toLowerCase() : value);
  }
  // A NUL cannot reach the program's command line: it is refused as the key script reader
  // refuses it in a file.
  if (!error && (params.get('keys') || '').includes('\0')) error = 'key script: character 0 is not a key';
  const shown = (s) => (s.length > 40 ? s.slice(0, 40) + '...' : s);
  const damaged = bad.length === 0 ? '' : 'The address is damaged at ' +
    bad.map((b) => '"' + shown(b.part) + '" (' + b.why + ')').join(', ') + ': left out.';
  return { params, error, damaged };
}

// The program's arguments; a lesson name that is no lesson is said with `status` instead (the
// program then starts at its title), after what the address's damage left out.
// `start` is the session the page goes on from ({ session, rest }: rest, a key script's rest
// after its Back), or null.
export function commandLine(page, trace, status, damaged, start, sessionFile) {
  const { params, program } = page;
  const args = ['--trace=' + trace];
  const said = damaged ? [damaged] : [];
  if (params.has('adapter')) args.push('--adapter=' + params.get('adapter'));
  if (start && start.rest !== undefined) args.push('--headless', '--keys=' + start.rest);
  else if (page.scripted) args.push('--headless', '--keys=' + params.get('keys'));
  if (start) args.push('--resume=' + sessionFile);
  if (params.has('lesson')) {
    const lessons = window.FloxenLessons;
    const why = lessons ? lessons.refusal(program, params.get('lesson'))
      : 'this page has no list of lessons: ' + program + ' starts at its title.';
    if (why) said.push(why);
    else args.push('--lesson=' + params.get('lesson'));
  } else if (damaged) {
    said[0] = damaged.replace(/: left out\.$/, ': left out; ' + program + ' starts at its title.');
  }
  if (said.length) status.show(said.join(' '));
  return args;
}

// The command line's advice, worded for the page.
export function forPage(text) {
  return text.replace(/; try --help$/, ' in the page\'s address (docs/harness.md lists its parameters)');
}
