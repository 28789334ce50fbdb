// Time in the learner's hands: the session (the run's keys) kept in the page's storage after
// each key, and the buttons Back, Step, Slower, Faster, Save my keys, Copy link to this moment
// and Continue where you left off. A session goes on unseen as the program's --resume does:
// the page hands the program the session as a file and the program replays it.
export const SESSION_FILE = '/session.keys';
const RESTART = 'floxen-restart'; // sessionStorage: the session a Back starts the page with
const PACES = [1, 2, 4]; // real milliseconds to one of the program's

// FNV-1a over the session's text between its marks, as the key script reader checks it.
function checksum(text) {
  let h = 0x811c9dc5;
  for (const c of new TextEncoder().encode(text)) {
    h ^= c;
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

// A saved session of `program` whose keys (and lesson mark) are `body`.
export function sessionOf(program, body) {
  const between = '\n' + body.trim() + '\n';
  return '<session:' + program + '>' + between + '<end:' + checksum(between) + '>\n';
}

// The keys of a saved session, its marks taken off: what a link carries.
export function keysOf(session) {
  return session.replace(/^\s*<session:[^>]*>\s*/, '').replace(/<end:[^>]*>\s*$/, '').trim();
}

function storageOf(kind) {
  try {
    const s = window[kind];
    const probe = 'floxen-probe';
    s.setItem(probe, probe);
    s.removeItem(probe);
    return s;
  } catch {
    return null;
  }
}

export function makeSession(page, status) {
  const { $, program, params } = page;
  const floxen = page.floxen;
  const local = storageOf('localStorage');
  const key = 'floxen-session-' + program;
  let stepping = false;
  let toldNoStorage = false;

  function current() {
    return Module._floxenSession ? Module.UTF8ToString(Module._floxenSession()) : '';
  }
  function say(text) {
    status.show(text);
  }
  function noStorage() {
    if (toldNoStorage) return;
    toldNoStorage = true;
    say('This page cannot remember where you left off: the browser keeps no storage for it.');
  }
  // The session to start with ({ session, rest }: rest, a key script's rest after its Back),
  // and how: Back's (a reload), the address's (resume=1), or none (null).
  function startingSession() {
    const store = storageOf('sessionStorage');
    const back = store && store.getItem(RESTART);
    if (back) {
      store.removeItem(RESTART);
      try {
        return JSON.parse(back);
      } catch {
        return null;
      }
    }
    if (params.get('resume') === '1' && params.has('keys')) return { session: sessionOf(program, params.get('keys')) };
    return null;
  }
  // Starts the page again going on from `session` (then a key script's `rest`): through the
  // session storage and a reload, else (no storage) through the address.
  function restartWith(session, rest) {
    const store = storageOf('sessionStorage');
    if (store) {
      store.setItem(RESTART, JSON.stringify(rest === undefined ? { session } : { session, rest }));
      location.reload();
      return;
    }
    location.replace(linkTo(session));
  }
  function linkTo(session) {
    const q = new URLSearchParams();
    if (params.has('adapter')) q.set('adapter', params.get('adapter'));
    const keys = encodeURIComponent(keysOf(session));
    return location.href.replace(/[?#].*$/, '') + '?' + (q.toString() ? q + '&' : '') + 'keys=' + keys + '&resume=1';
  }
  function showPace(told) {
    const pace = floxen.slowness || 1;
    if (told) say(pace === 1 ? 'Pace 1: as the lesson goes.' : 'Pace 1/' + pace + ': slow motion.');
    $('slower').disabled = page.scripted || pace === 4;
    $('faster').disabled = page.scripted || pace === 1;
  }

  const parts = {
    startingSession,
    restartWith,
    // The program read a key: the session is kept, for "Continue where you left off".
    changed() {
      // Going on afresh: the offer to continue the session kept before goes.
      if (!page.bare) $('continue').hidden = true;
      if (!local) return noStorage();
      try {
        local.setItem(key, current());
      } catch {
        noStorage();
      }
    },
    // A frame was drawn: a step ends there.
    drawn(pause) {
      if (!stepping) return;
      stepping = false;
      pause.set(true);
    },
    setUp(pause, started) {
      floxen.slowness = 1;
      floxen.replayStopped = false;
      floxen.replayProgress = (done) => {
        floxen.replaying = true;
        say('Going on where the session left off: ' + Math.round(done * 100) + '% (Esc stops)');
      };
      for (const id of ['back', 'step', 'slower', 'faster', 'savekeys', 'link']) $(id).disabled = page.scripted;
      $('back').addEventListener('click', () => {
        const back = Module._floxenBackSession ? Module.UTF8ToString(Module._floxenBackSession()) : '';
        if (back) restartWith(back);
        else say('There is nothing to go back to.');
      });
      $('step').addEventListener('click', () => {
        if (!floxen.paused) {
          pause.set(true);
          return;
        }
        stepping = true;
        pause.set(false);
      });
      $('slower').addEventListener('click', () => {
        floxen.slowness = PACES[Math.min(PACES.indexOf(floxen.slowness || 1) + 1, 2)];
        showPace(true);
      });
      $('faster').addEventListener('click', () => {
        floxen.slowness = PACES[Math.max(PACES.indexOf(floxen.slowness || 1) - 1, 0)];
        showPace(true);
      });
      $('savekeys').addEventListener('click', () => {
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([current()], { type: 'text/plain' }));
        a.download = program + '-session.keys';
        document.body.append(a);
        a.click();
        a.remove();
        say('Your keys are saved as ' + a.download + ': ' + program + ' --resume=' + a.download + ' goes on from them.');
      });
      $('link').addEventListener('click', () => {
        const link = linkTo(current());
        const done = () => say('The link to this moment is copied: it opens ' + page.NAME + ' at this screen.');
        if (navigator.clipboard && navigator.clipboard.writeText)
          navigator.clipboard.writeText(link).then(done, () => say('The link to this moment: ' + link));
        else say('The link to this moment: ' + link);
        $('link').dataset.link = link;
      });
      const kept = local ? local.getItem(key) : null;
      const cont = $('continue');
      cont.hidden = !kept || params.has('keys') || !!started;
      cont.addEventListener('click', () => restartWith(kept));
      if (!local && !params.has('keys')) noStorage();
      showPace(false);
      $('timebutton').addEventListener('click', () => {
        const group = $('time');
        group.hidden = !group.hidden;
        $('timebutton').setAttribute('aria-expanded', String(!group.hidden));
      });
    },
  };
  return parts;
}
