// Pause: F9, Pause or the button hold the program at its next yield to the browser. The running
// time, the clock of a person's run, stands still meanwhile; keys are dropped.
import { resume } from './resume.js';

export function makePause(page, status, audio) {
  const floxen = page.floxen;
  let pausedAt = 0; // performance.now() when the pause began
  let pausedMs = 0; // the time spent paused before that
  let goingOn = null; // wakes the program held by the pause
  let statusBefore = '';

  function set(on) {
    if (on === floxen.paused) return;
    floxen.paused = on;
    const button = page.bare ? null : page.$('pause');
    if (button) button.setAttribute('aria-pressed', String(on));
    if (on) {
      pausedAt = performance.now();
      statusBefore = status.last;
      status.show('Paused: F9, Pause or the Pause button goes on.');
    } else {
      pausedMs += performance.now() - pausedAt;
      status.show(statusBefore);
    }
    audio.apply();
    if (!on && goingOn) {
      const w = goingOn;
      goingOn = null;
      resume(w);
    }
  }

  return {
    set,
    toggle() {
      // A key script runs on its own clock: it is never held.
      if (page.ended || page.scripted) return;
      set(!floxen.paused);
    },
    runningMs() {
      return (floxen.paused ? pausedAt : performance.now()) - pausedMs;
    },
    whenGoingOn(wakeUp) {
      if (floxen.paused) goingOn = wakeUp;
      else wakeUp();
    },
  };
}
