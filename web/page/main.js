// The page's half of the browser backend, wired from its parts: backends/web.cpp calls the
// global `Floxen` built here, and Emscripten reads the global `Module` (the program's command
// line from the page's address, and the page's hooks). Built into one script, page.js, by the
// site's build.
import { commandLine, forPage, readAddress } from './address.js';
import { makeAudio } from './audio.js';
import { makeCanvas } from './canvas.js';
import { makeFullScreen, setUpControls } from './controls.js';
import { makeEnd } from './end.js';
import { makeFocus } from './focus.js';
import { makeKeys } from './keys.js';
import { makeLive } from './live.js';
import { makeLoad } from './load.js';
import { makePause } from './pause.js';
import { makeStatus } from './status.js';
import { makeStorage, STORE } from './storage.js';
import { makeSession, SESSION_FILE } from './session.js';
import { makeTrace } from './trace.js';

const TRACE = '/dev/trace'; // the trace, line by line to the page

const $ = (id) => document.getElementById(id);
const program = document.documentElement.dataset.program;
const address = readAddress(location.search);

// What the parts share: the page's facts, and the few flags that more than one part reads.
const page = {
  $,
  program,
  NAME: program.toUpperCase(),
  params: address.params,
  bare: address.params.get('bare') === '1', // only the canvas, at the mode's size
  // A key script runs on the harness's clock; with resume=1 its keys are a session to go on from.
  scripted: address.params.has('keys') && address.params.get('resume') !== '1',
  canvas: $('canvas'),
  floxen: { keys: [], paused: false }, // the global the program reads its keys and pause from
  ended: false, // the program has ended
  endOfScript: false, // it ended because its key script ran out
  muted: false, // the Sound button is off
  atTopMenu: false, // the program waits at its top menu (a tap on Q asks first)
};

if (page.bare) {
  // Only the canvas at the mode's size, at the top-left corner.
  document.body.replaceChildren(page.canvas);
  document.body.className = 'bare';
}

const status = makeStatus(page);
const live = makeLive(page);
const canvas = makeCanvas(page);
const audio = makeAudio(page);
const keys = makeKeys(page);
const focus = makeFocus(page);
const pause = makePause(page, status, audio);
const toggleFullScreen = makeFullScreen(page);
keys.listen({ audio, pause, focus, status, toggleFullScreen });
const load = makeLoad(page);
window.FloxenLoadFailed = (src) => load.failed(src + ' did not load');
const storage = makeStorage(status);
const session = makeSession(page, status);
const start = session.startingSession();

// Whether the program waits at its top menu, where Q ends it: from its drawing the menu until
// the picture changes after a key taken there (a key the menu refuses changes nothing).
let menuKeyTaken = false;

const Floxen = Object.assign(page.floxen, {
  sessionChanged: session.changed,
  restart: session.restartWith,
  setFrame(pixels, rgb, w, h, graphics) {
    load.loaded();
    canvas.setFrame(pixels, rgb, w, h, graphics);
  },
  frameChanged() {
    if (menuKeyTaken) page.atTopMenu = menuKeyTaken = false;
    canvas.frameChanged();
  },
  atTopMenu() {
    page.atTopMenu = true;
    menuKeyTaken = false;
  },
  takeKey() {
    if (page.atTopMenu) menuKeyTaken = true;
    return page.floxen.keys.shift();
  },
  draw() {
    canvas.draw();
    session.drawn(pause);
  },
  announce: live.announce,
  nameKey: keys.name,
  whenKey(wakeUp) {
    live.flush();
    keys.whenKey(wakeUp);
  },
  tone: audio.tone,
  store: storage.save,
  runningMs: pause.runningMs,
  whenGoingOn: pause.whenGoingOn,
  ended: makeEnd(page, { canvas, live, load, pause, status }),
});
window.Floxen = Floxen;

const args = commandLine(page, TRACE, status, address.damaged, start, SESSION_FILE);

// Before the program runs: its trace device and folder, and the stored cache file in it.
function setUp() {
  const FS = Module.FS;
  FS.createDevice('/dev', 'trace', null, makeTrace(page, live));
  if (start) FS.writeFile(SESSION_FILE, start.session);
  FS.mkdir(STORE);
  FS.chdir(STORE);
  Module.addRunDependency('store');
  // A person's page starts at once; a key script's run waits for the stored file, as the
  // harness finds it in its folder.
  storage.load(() => Module.removeRunDependency('store'), page.params.has('keys'));
}

if (address.error) {
  load.loaded();
  status.show(program + ': ' + address.error);
  document.title = 'exit 2';
  window.Module = { noInitialRun: true, preRun: [] };
} else {
  window.Module = {
    arguments: args,
    thisProgram: program,
    preRun: [setUp],
    instantiateWasm: load.instantiateWasm,
    print(text) {
      console.info(text);
      status.show(text);
      live.say(text);
    },
    printErr(text) {
      console.warn(text);
      status.show(forPage(text));
    },
    // The programs read a line only to wait after a start-up failure: there is none to read.
    stdin: () => null,
    onAbort(what) {
      if (load.loading) load.failed(program + '.wasm did not load (' + what + ')');
      else status.show(program + ' stopped: ' + what);
    },
  };
  if (!page.bare) {
    setUpControls(page, { audio, canvas, keys, live, pause, status, toggleFullScreen });
    session.setUp(pause, start);
  }
  else document.addEventListener('fullscreenchange', canvas.fit);
}
