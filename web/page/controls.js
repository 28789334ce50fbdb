// The page's controls in its header: pause, restart, sound, full screen, save picture,
// on-screen keys, the descriptions of the pictures; and full screen by key.
import { makePad } from './pad.js';
import { setUpHelp } from './help.js';

export function makeFullScreen(page) {
  return function toggleFullScreen() {
    // With the on-screen keys shown the whole page fills the screen, so that they stay.
    const box = page.bare ? page.canvas : page.$('pad').hidden ? page.$('screen') : document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
  };
}

// `parts`: the page's audio, canvas, keys, live region, pause and status, and toggleFullScreen.
export function setUpControls(page, { audio, canvas, keys, live, pause, status, toggleFullScreen }) {
  const { $ } = page;
  $('full').addEventListener('click', toggleFullScreen);
  $('save').addEventListener('click', canvas.savePicture);
  window.addEventListener('resize', canvas.fit);
  document.addEventListener('fullscreenchange', canvas.fit);

  const pad = makePad(page, { keys, audio, status, fit: canvas.fit });
  const touch = window.matchMedia && matchMedia('(pointer: coarse)').matches;
  pad.show(!!touch);
  $('keys').addEventListener('click', () => pad.show(!pad.shown()));
  $('pause').addEventListener('click', pause.toggle);
  if (page.scripted) $('pause').disabled = true;
  $('restart').addEventListener('click', () => location.reload());
  $('again').addEventListener('click', () => location.reload());
  $('sound').addEventListener('click', () => {
    page.muted = !page.muted;
    $('sound').setAttribute('aria-pressed', String(!page.muted));
    audio.start();
    audio.apply();
  });
  $('describe').addEventListener('click', () => {
    live.setDescribing(!live.describing());
    $('describe').setAttribute('aria-pressed', String(live.describing()));
  });
  setUpHelp(page, canvas.fit);
  page.canvas.addEventListener('pointerdown', () => page.canvas.focus());
  // A button clicked or tapped leaves the keys with the program (else Enter after a click on
  // Pause would press Pause again); Tab still takes the focus to the buttons.
  const clicked = (e) => e.target.closest && e.target.closest('header button, #help button');
  document.addEventListener('mousedown', (e) => {
    if (clicked(e)) e.preventDefault();
  });
  document.addEventListener('click', (e) => {
    if (e.detail > 0 && clicked(e) && !page.canvas.hidden) page.canvas.focus({ preventScroll: true });
  });
}
