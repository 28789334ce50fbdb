// Resumes the suspended program. A program that ends on resuming unwinds with ExitStatus: that
// is its exit, not an error of the page.
export function resume(wakeUp) {
  try {
    wakeUp();
  } catch (e) {
    if (!e || e.name !== 'ExitStatus') throw e;
  }
}
