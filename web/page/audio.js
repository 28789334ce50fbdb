// The tone: a square-wave oscillator, once the browser lets the page make sound.
// Each change of the tone comes with its time on the program's clock and is scheduled at that
// time on the audio clock, a lead behind the program, so that a tone lasts exactly as long as the
// program kept it on and the tones start as far apart as the program started them, however late
// the page hears of each.

// How far behind the program the tones sound, in seconds. The program hears of its tones as it
// runs, up to 16 ms ahead of real time or up to 50 ms behind it when the machine is slow (a CPU
// 6x slower hears of a stopwatch's tick some 46 ms late), and the audio clock moves on in steps
// of its buffers: the lead covers all of it.
const TONE_LEAD = 0.1;
// A tone that starts this soon after the last one ended, on the program's clock, belongs to the
// same burst of ticks, and the clocks are not set in step within it; a context silent this long
// goes to sleep.
const BURST_GAP = 0.5;

export function makeAudio(page) {
  let audio = null;
  let osc = null;
  let gain = null;
  let toneHz = 0;
  let endedAt = null; // seconds on the program's clock when the last tone ended
  let toneOffset = null; // the audio clock less the program's clock, in seconds
  let quietTimer = 0;
  // Silent while the Sound button is off or the program is paused.
  const held = () => page.muted || page.floxen.paused;

  // The moment on the audio clock of the program's change at `at` (seconds on its clock), not
  // before now. A tone after a silence sets the two clocks in step again (the tone a lead behind
  // the program) only when they have drifted apart by more than the lead: when it would come
  // too late, or, outside a burst, more than twice the lead ahead (a context just made or woken,
  // a program clock that fell behind real time, a pause).
  function when(at, starting) {
    const now = audio.currentTime;
    if (at === null) return now;
    if (starting) {
      const drift = toneOffset === null ? 0 : at + toneOffset - (now + TONE_LEAD);
      const inBurst = endedAt !== null && at - endedAt < BURST_GAP;
      if (toneOffset === null || drift < -TONE_LEAD || (drift > TONE_LEAD && !inBurst))
        toneOffset = now + TONE_LEAD - at;
    }
    return toneOffset === null ? now : Math.max(now, at + toneOffset);
  }

  // Sets the tone as it is from `t` on the audio clock; `replace` drops what was set for later.
  function set(t, replace) {
    const hz = held() ? 0 : toneHz;
    if (replace) {
      osc.frequency.cancelScheduledValues(t);
      gain.gain.cancelScheduledValues(t);
    }
    if (hz > 0) osc.frequency.setValueAtTime(hz, t);
    gain.gain.setValueAtTime(hz > 0 ? 0.06 : 0, t);
    // A running audio context costs CPU even when silent: it sleeps between tones.
    clearTimeout(quietTimer);
    if (hz > 0) {
      if (audio.state === 'suspended') audio.resume().catch(() => {});
    } else {
      quietTimer = setTimeout(() => {
        if ((toneHz === 0 || held()) && audio.state === 'running') audio.suspend().catch(() => {});
      }, BURST_GAP * 1000);
    }
  }

  return {
    // The browser lets a page make sound from a key, tap or click on: each calls this.
    start() {
      if (audio) return;
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try {
        audio = new AC();
        gain = audio.createGain();
        gain.gain.value = 0;
        gain.connect(audio.destination);
        osc = audio.createOscillator();
        osc.type = 'square';
        osc.connect(gain);
        osc.start();
        toneOffset = null; // a tone already on sounds from now
        set(audio.currentTime, false);
      } catch {
        audio = null;
      }
    },
    // The tone or silence after the Sound button or a pause changed: from where the program's
    // clock stands (what it sounded before still sounds), or from now when that has passed.
    apply() {
      if (!audio) return;
      set(when(page.floxen.runningMs() / 1000, false), true);
    },
    // The program's tone: `hz` (0: silence) from `atMs` on its clock.
    tone(hz, atMs) {
      const at = atMs / 1000;
      const starting = hz > 0 && toneHz === 0;
      if (hz === 0 && toneHz > 0) endedAt = at;
      toneHz = hz;
      if (audio) set(when(at, starting), false);
    },
  };
}
