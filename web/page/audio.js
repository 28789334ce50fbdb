// The tone: a square-wave oscillator, once the browser lets the page make sound.
// Each change of the tone comes with its time on the program's clock and is scheduled at that
// time on the audio clock, a little ahead, so that a tone lasts exactly as long as the program
// kept it on, however late the page hears of it.

const TONE_LEAD = 0.03; // seconds ahead of the audio clock that a tone after silence starts

export function makeAudio(page) {
  let audio = null;
  let osc = null;
  let gain = null;
  let toneHz = 0;
  let toneAt = null; // seconds on the program's clock of the last change, if known
  let toneOffset = null; // the audio clock less the program's clock, in seconds
  let quietTimer = 0;
  // Silent while the Sound button is off or the program is paused.
  const held = () => page.muted || page.floxen.paused;

  function apply(starting) {
    if (!audio) return;
    const now = audio.currentTime;
    let t = now;
    if (toneAt !== null) {
      // A tone after silence sets the two clocks in step again if they have drifted apart (a
      // context just made or woken, a program clock that fell behind real time, a pause).
      const late = toneOffset === null || toneAt + toneOffset < now;
      if (starting && (late || toneAt + toneOffset > now + 4 * TONE_LEAD))
        toneOffset = now + TONE_LEAD - toneAt;
      if (toneOffset !== null) t = Math.max(now, toneAt + toneOffset);
    }
    const hz = held() ? 0 : toneHz;
    if (hz > 0) osc.frequency.setValueAtTime(hz, t);
    gain.gain.setValueAtTime(hz > 0 ? 0.06 : 0, t);
    // A running audio context costs CPU even when silent: it sleeps between tones.
    clearTimeout(quietTimer);
    if (hz > 0) {
      if (audio.state === 'suspended') audio.resume().catch(() => {});
    } else {
      quietTimer = setTimeout(() => {
        if ((toneHz === 0 || held()) && audio.state === 'running') audio.suspend().catch(() => {});
      }, 500);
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
        toneAt = null; // a tone already on sounds from now
        apply(false);
      } catch {
        audio = null;
      }
    },
    // The tone or silence now, after the Sound button or a pause changed.
    apply() {
      apply();
    },
    // The program's tone: `hz` (0: silence) from `atMs` on its clock.
    tone(hz, atMs) {
      const starting = hz > 0 && toneHz === 0;
      toneHz = hz;
      toneAt = atMs / 1000;
      apply(starting);
    },
  };
}
