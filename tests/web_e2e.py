"""The browser site as a person and as a test use it: the pages served from 127.0.0.1 in headless
Chromium, compared with the headless harness running the same keys.

- Scripted runs (keys=, bare=1, trace=1) of both programs on VGA and CGA: the canvas equals the
  harness's end.png pixel for pixel, a screenshot of the bare page equals it too, and the trace
  on the console equals the harness's trace line for line.
- Real key events typed into the light tutor's page: the canvas shows what the harness renders
  for the same keys, an arrow key arrives as 0 and its scan code, F11 toggles full screen
  without reaching the program, the live region holds the text of the pages, and Save picture
  downloads the screen as shown.
- The tone: a square wave at the program's frequency, no sound before the first key.
- Pages that end at once (no graphics mode, a bad option or script) say why in the page and
  set the title to the exit code.
- Keyboard only: Ctrl and Alt combinations left to the browser, Ctrl+C copying the screen's
  text, Tab to the controls and Esc back; pause (F9 and the button) and the Sound switch; the
  end of a run and "Start again"; a click on a button, then a key that reaches the program.
- Damaged addresses said in one line, the program at its title; parameters in any case.
- Touch: a phone run on the on-screen keys alone, and the picture's size on a phone, a phone
  held sideways (the whole height, the keys over its sides, pinch-zoom) and a tablet; the
  arrows in one cluster, Q apart from the letters and asking once at the top menu.
- Pages that cannot load (opened as a file, no .wasm) say why; a slow link shows progress.
- The image cache file: stored in the browser, used again after a reload, drawn again when the
  stored file is damaged, with the same trace as the native program in a folder of its own;
  damaged entries of the store, no IndexedDB at all, and a storage that answers late or never
  (a person's page starts at once).
- Links to lessons: every name of the index opens its lesson (the texts the native program
  writes for it reach the live region); a name that is no lesson is said on the page and the
  program starts at its title.
- The index: its lesson links carry the adapter chosen, with their addresses and embed
  snippets; opened as file:// it links to the one-file pages, which open the lessons.
- The one-file pages opened as file:// from a folder of their own run as the served pages do.
- Offline: once the site has been visited, it installs as an app and its pages and lessons
  open with the server gone; a new build's cache replaces the old one.

usage: web_e2e.py SITE FLOXENLI FLOXENMA TONETIMES  (SITE: a folder built by scripts/build-web.sh;
TONETIMES: tests/tonetimes, the moments the light tutor starts its tones)
Exit code 77: skipped (no Chromium or chromedriver).
"""

import base64
import contextlib
import functools
import http.server
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SKIP = 77
failures = []


def fail(where, expected, seen):
    failures.append(f"{where}: expected {expected}, saw {seen}")
    print(f"FAIL {where}: expected {expected}, saw {seen}", flush=True)


# --- PNG files: the harness's own (palette, unfiltered) and the browser's screenshots, read by
# the pictures' module of the scripts, as the committed pictures' check reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from pictures import read_png  # noqa: E402


def compare_pixels(where, expected, seen):
    (ew, eh, ep), (sw, sh, sp) = expected, seen
    if (ew, eh) != (sw, sh):
        fail(where, f"a {ew}x{eh} picture", f"{sw}x{sh}")
        return
    diff = [i for i in range(len(ep)) if ep[i] != sp[i]]
    if diff:
        i = diff[0]
        fail(where, f"the harness's picture; first difference at ({i % ew},{i // ew}): "
             f"#{ep[i]:06x}", f"#{sp[i]:06x}, {len(diff)} pixels differ")


def compare_traces(where, expected, seen):
    if seen == expected:
        return
    n = next((i for i, (a, b) in enumerate(zip(expected, seen)) if a != b),
             min(len(expected), len(seen)))
    fail(where + f": trace line {n + 1}", repr(expected[n] if n < len(expected) else "(end)"),
         repr(seen[n] if n < len(seen) else "(end)"))


# --- The native harness.
def harness(binary, keys, adapter, folder):
    shots = os.path.join(folder, "shots")
    trace = os.path.join(folder, "trace.txt")
    subprocess.run([binary, "--headless", "--adapter=" + adapter, "--keys=" + keys,
                    "--trace=" + trace, "--shots=" + shots], cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300,
                   env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    with open(trace, encoding="latin-1") as f:
        lines = f.read().splitlines()
    with open(os.path.join(shots, "end.png"), "rb") as f:
        return lines, read_png(f.read())


# --- The browser.
class Browser:
    def __init__(self, base):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.base = base
        self.profile = tempfile.mkdtemp(prefix="floxen-chromium-")
        opts = webdriver.ChromeOptions()
        opts.binary_location = shutil.which("chromium")
        for a in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--force-color-profile=srgb", "--hide-scrollbars",
                  "--force-device-scale-factor=1",
                  "--user-data-dir=" + self.profile, "--window-size=1024,768"]:
            opts.add_argument(a)
        if os.getuid() == 0:
            opts.add_argument("--no-sandbox")
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=opts)
        self.log = []

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, page, **params):
        self.log = []
        self.drain()
        query = urllib.parse.urlencode(params, quote_via=urllib.parse.quote)
        self.driver.get(f"{self.base}/{page}?{query}")

    def drain(self):
        """Takes in the console's new lines; keeps the trace lines."""
        for e in self.driver.get_log("browser"):
            m = re.match(r'^\S+ \d+:\d+ (".*")$', e["message"], re.S)
            if m and e["source"] == "console-api":
                text = json.loads(m.group(1))
                if re.match(r"^\d+ \S", text):
                    self.log.append(text)
        return self.log

    def wait_for(self, what, test, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            self.drain()
            if test():
                return True
            time.sleep(0.05)
        fail(what, "to happen within %d s" % seconds,
             f"title {self.driver.title!r}, last trace lines {self.log[-3:]}")
        return False

    def wait_end(self, where):
        return self.wait_for(where + ": the end of the run",
                             lambda: self.driver.title == "end-of-script"
                             or self.driver.title.startswith("exit "))

    def type_at_waits(self, where, keys):
        """Types each key once the program blocks waiting for one (a key typed while a lesson
        animates may be taken by its polls, as a person's would)."""
        from selenium.webdriver.common.action_chains import ActionChains

        self.driver.execute_script(
            "if (!window.keyWaitProbe) { window.keyWaitProbe = true; window.keyWaiting = false;"
            "  const w = Floxen.whenKey;"
            "  Floxen.whenKey = function (wake) { keyWaiting = true; return w.call(this, wake); };"
            "}")
        for k in keys:
            if not self.wait_for(f"{where}: the program waiting for a key before {k!r}",
                                 lambda: self.driver.execute_script("return keyWaiting")):
                return False
            self.driver.execute_script("keyWaiting = false")
            ActionChains(self.driver).send_keys(k).perform()
        return True

    def canvas(self):
        data = self.driver.execute_script(
            "const c = document.getElementById('canvas');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "let s = ''; for (let i = 0; i < d.length; i += 8192)"
            "  s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            "return [c.width, c.height, btoa(s)];")
        w, h, b64 = data
        rgba = base64.b64decode(b64)
        px = [rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]
        return w, h, px

    def screenshot(self, w, h):
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "clip": {"x": 0, "y": 0, "width": w, "height": h, "scale": 1}})
        return read_png(base64.b64decode(shot["data"]))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


LIGHT = "<wait:1000><Enter>"  # past the light tutor's title animation
SCRIPTED = [
    # program, adapter, keys
    ("floxenli", "vga", LIGHT + "a"),
    ("floxenli", "cga", LIGHT + "a"),
    ("floxenma", "vga", "<Enter> <Enter> T <Enter>"),
    ("floxenma", "cga", "<Enter> <Enter> <Enter> T <Enter>"),  # the introduction in two parts
]


def scripted_runs(browser, bins, work):
    for program, adapter, keys in SCRIPTED:
        where = f"{program} {adapter} keys={keys}"
        folder = tempfile.mkdtemp(dir=work)
        want_trace, want_png = harness(bins[program], keys, adapter, folder)
        browser.open(program + ".html", adapter=adapter, keys=keys, bare=1, trace=1)
        if not browser.wait_end(where):
            continue
        if browser.driver.title != "end-of-script":
            fail(where, "the title end-of-script", repr(browser.driver.title))
        seen = browser.drain()
        compare_traces(where, want_trace, seen)
        compare_pixels(where + ": canvas", want_png, browser.canvas())
        compare_pixels(where + ": screenshot of the bare page", want_png,
                       browser.screenshot(want_png[0], want_png[1]))


# Scripted runs of the page with its live region: what it announces is what came on the screen at
# each wait, once, with the page's line-end hyphens read as whole words.
# What the live region says of the shrinking picture's second stage, "Describe pictures" being on.
SHRINK_HALFWAY = ("[A's light, below, has run on four times as far as B's light above it, a wave "
                  "of twice the frequency that moves at a quarter of the speed, while B's device "
                  "comes on from the right.]")
LIVE = [
    # adapter, keys, texts that come once, texts that never come, how the announcements end
    ("vga", LIGHT + "7<wait:3000><Enter>",
     ["PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT", "What A sees and measures"], [],
     "the car drives away. " + SHRINK_HALFWAY + " PRESS SPACE TO CONTINUE, OR Q)UIT"),
    ("cga", LIGHT + "7<wait:3000><Enter>",
     ["PRESS ENTER TO CONTINUE, R)EPEAT, Q)UIT"], [],
     "the car drives away. " + SHRINK_HALFWAY + " PRESS SPACE TO CONTINUE, OR Q)UIT"),
    ("vga", LIGHT + "B 6 <Enter> <Space> <Right> <Right>",
     ["Labels: A, B", "an electron from A to B"], ["elec- tron", "> >", "_>"],
     "PRESS RIGHT ARROW OR Q)UIT) [The electron's arrow is a quarter of the way from A to B.] "
     "[The electron's arrow is halfway from A to B.]"),
    ("vga", LIGHT + "8<wait:2600><Enter><Enter><Enter>9<Enter>",
     ["GET A NEW ONE!", "XA1 equals XB1 minus V times TB1, all over Z", "move the equation as far"],
     ["equa- tion", "mag- netism", "XB1-VxTB1"], "RIGHT ARROW TO MOVE EQUATION,Q)UIT"),
]


def live_region_runs(browser, bins, work):
    for adapter, keys, once, never, ending in LIVE:
        where = f"floxenli {adapter} keys={keys}: live region"
        browser.open("floxenli.html", adapter=adapter, keys=keys)
        if not browser.wait_end(where):
            continue
        time.sleep(0.5)  # the region takes what came in the last quarter of a second
        live = browser.driver.execute_script(
            "return Array.from(document.getElementById('live').children)"
            ".map((p) => p.textContent).join(' ')")
        for text in once:
            if live.count(text) != 1:
                fail(where, f"{text!r} once", f"{live.count(text)} times in {live[-400:]!r}")
        for text in never:
            if text in live:
                fail(where, f"no {text!r}", repr(live[-400:]))
        if not live.endswith(ending):
            fail(where, f"the end {ending!r}", repr(live[-300:]))
        # The live region reads the model the transcript reads: the same lines, in turn, the
        # pictures described as "Describe pictures" is at first.
        folder = tempfile.mkdtemp(dir=work)
        subprocess.run([bins["floxenli"], "--headless", f"--adapter={adapter}", f"--keys={keys}",
                        "--transcript=run.txt", "--describe"], cwd=folder, capture_output=True)
        with open(os.path.join(folder, "run.txt"), encoding="utf-8") as f:
            transcript = f.read()
        if squeezed(live) != squeezed(transcript):
            fail(where, "the transcript's lines " + repr(transcript[-300:]), repr(live[-300:]))


def typed_run(browser, bins, work):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli typed"
    browser.open("floxenli.html", adapter="vga", trace=1)
    # The title plays until a key comes; a key typed before its last picture is thrown away.
    if not browser.wait_for(where + ": the title", lambda: any('"C+"' in l for l in browser.log)):
        return
    time.sleep(0.3)
    ActionChains(browser.driver).send_keys(Keys.ENTER).perform()
    if not browser.wait_for(where + ": the entry menu",
                            lambda: any("Q)uit" in l for l in browser.log)):
        return
    # F11 fills the screen with the picture and gives it back; the program never sees it.
    for want in ["screen", None]:
        ActionChains(browser.driver).send_keys(Keys.F11).perform()
        ok = browser.wait_for(where + f": F11 to make the full-screen element {want}", lambda: (
            browser.driver.execute_script(
                "const e = document.fullscreenElement; return e ? e.id : null;") == want),
            seconds=5)
        if not ok:
            return
    # An arrow key is two bytes, 0 and its scan code; the menu takes no arrows and stays.
    ActionChains(browser.driver).send_keys("a").send_keys(Keys.ARROW_UP).perform()
    if not browser.wait_for(where + ": the menu after a and Up",
                            lambda: sum("key" in l for l in browser.log) >= 4):
        return
    time.sleep(0.5)
    folder = tempfile.mkdtemp(dir=work)
    _, want_png = harness(bins["floxenli"], LIGHT + "a<Up>", "vga", folder)
    compare_pixels(where + ": canvas after Enter, a, Up", want_png, browser.canvas())

    # Save picture: a PNG of the screen as shown, 640x480 like the VGA screen itself.
    downloads = tempfile.mkdtemp(dir=work)
    browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
    browser.driver.find_element("id", "save").click()
    saved = os.path.join(downloads, "floxenli-001.png")
    if browser.wait_for(where + ": Save picture", lambda: os.path.exists(saved)):
        time.sleep(0.2)
        with open(saved, "rb") as f:
            compare_pixels(where + ": the saved picture", want_png, read_png(f.read()))
    live = browser.driver.execute_script("return document.getElementById('live').textContent")
    for text in ["SELECT THE ENTRY POINT", "Q)uit"]:
        if text not in live:
            fail(where + ": live region", repr(text), repr(live[-300:]))
    keys = [k for k in browser.log if k.split(" ")[1] == "key"]
    if [k.split(" ", 1)[1] for k in keys] != ["key 13", "key 97", "key 0", "key 72"]:
        fail(where + ": keys read", "key 13, 97, 0, 72", keys)


# Records what the page asks of Web Audio: contexts made, oscillator types, frequencies set;
# and in gainLog each level set, with its time on the audio clock.
AUDIO_PROBE = """
window.audioLog = [];
window.gainLog = [];
const Base = window.AudioContext;
window.AudioContext = class extends Base {
  constructor(...args) {
    super(...args);
    audioLog.push('context');
    const make = this.createOscillator.bind(this);
    this.createOscillator = () => {
      const o = make();
      const set = o.frequency.setValueAtTime.bind(o.frequency);
      o.frequency.setValueAtTime = (v, t) => { audioLog.push(o.type + ' ' + v); return set(v, t); };
      return o;
    };
    const makeGain = this.createGain.bind(this);
    this.createGain = () => {
      const g = makeGain();
      const set = g.gain.setValueAtTime.bind(g.gain);
      g.gain.setValueAtTime = (v, t) => { gainLog.push([v, t]); return set(v, t); };
      return g;
    };
    const suspend = this.suspend.bind(this);
    this.suspend = () => { audioLog.push('suspend'); return suspend(); };
  }
};
"""


@contextlib.contextmanager
def audio_probe(browser):
    """The pages opened meanwhile log what they ask of Web Audio."""
    probe = browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": AUDIO_PROBE})
    try:
        yield
    finally:
        browser.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                       {"identifier": probe["identifier"]})


def sound_run(browser):
    """A tick of the light tutor's stopwatch is a square wave of 1000 Hz, and the page makes no
    sound before the first key; the audio context sleeps once the tone has stopped."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli sound"
    with audio_probe(browser):
        browser.open("floxenli.html", trace=1)
        if not browser.wait_for(where + ": the title",
                                lambda: any('"C+"' in l for l in browser.log)):
            return
        log = browser.driver.execute_script("return audioLog")
        if log:
            fail(where + ": before the first key", "no audio at all", log)
        # The probe of key waits before Enter: on a busy machine the menu may wait before a
        # probe put in after it.
        browser.type_at_waits(where, [])
        time.sleep(0.3)
        ActionChains(browser.driver).send_keys(Keys.ENTER).perform()
        # The entry menu's lesson 5 (A placed where the light hits): its page, the start key,
        # then each x is a tick.
        if not browser.type_at_waits(where, ["5", Keys.ENTER, Keys.ENTER, "x"]):
            return
        if not browser.wait_for(where + ": a tick and its end",
                                lambda: any(l.endswith(" nosound") for l in browser.log)):
            return
        time.sleep(1)
        log = browser.driver.execute_script("return audioLog")
        if log[:1] != ["context"] or "square 1000" not in log or log[-1] != "suspend":
            fail(where, "a context, a square wave of 1000 Hz, then the context asleep", log)


# Hears what the audio thread renders: a worklet beside the page's output reports the frame at
# which each tone starts and ends (the first sample off zero after at least 1 ms of silence, the
# last before it), in heardLog as [1 or 0, seconds on the audio clock].
HEARD_PROBE = """
window.heardLog = [];
const Unheard = window.AudioContext;
const HEARD = `registerProcessor('heard', class extends AudioWorkletProcessor {
  constructor() { super(); this.on = false; this.last = 0; }
  process(inputs) {
    const ch = inputs[0] && inputs[0][0];
    for (let i = 0; ch && i < ch.length; ++i) {
      const f = currentFrame + i;
      if (ch[i] !== 0) {
        if (!this.on) this.port.postMessage([1, f]);
        this.on = true;
        this.last = f;
      } else if (this.on && f - this.last >= sampleRate / 1000) {
        this.on = false;
        this.port.postMessage([0, this.last + 1]);
      }
    }
    return true;
  }
});`;
window.AudioContext = class extends Unheard {
  constructor(...args) {
    super(...args);
    const ready = this.audioWorklet.addModule(
      URL.createObjectURL(new Blob([HEARD], { type: 'text/javascript' })));
    const makeGain = this.createGain.bind(this);
    this.createGain = () => {
      const g = makeGain();
      const connect = g.connect.bind(g);
      g.connect = (to, ...rest) => {
        if (to === this.destination) ready.then(() => {
          const heard = new AudioWorkletNode(this, 'heard');
          heard.port.onmessage = (e) => heardLog.push([e.data[0], e.data[1] / this.sampleRate]);
          connect(heard);
          heard.connect(this.destination);
        });
        return connect(to, ...rest);
      };
      return g;
    };
  }
};
"""


# Each change of the tone the program makes, in toneLog: [hz, when on the program's clock (ms),
# how far behind the running time the page hears of it (ms)].
TONE_LOG_PROBE = (
    "window.toneLog = []; const tone = Floxen.tone;"
    "Floxen.tone = (hz, at) => { toneLog.push([hz, at, Floxen.runningMs() - at]);"
    "  return tone(hz, at); };")


def stamped_tones(browser):
    """The tones the program has made so far, as (start, end, lateness of the start) in ms on
    its clock."""
    tones, on = [], None
    for hz, at, late in browser.driver.execute_script("return toneLog"):
        if hz > 0 and on is None:
            on = (at, late)
        elif hz == 0 and on is not None:
            tones.append((on[0], at, on[1]))
            on = None
    return tones


def heard_tones(browser):
    """The tones the audio thread has rendered so far, as (start, end) in seconds."""
    tones, on = [], None
    for edge, t in browser.driver.execute_script("return heardLog"):
        if edge == 1:
            on = t
        elif on is not None:
            tones.append((on, t))
            on = None
    return tones


def tick_run(browser, bins, work):
    """Without a trace, each tick of entry 3 (observer A's stopwatch, 2 ms), of entry 2 (the
    light-speed device, 20 ms) and each click of the photo counter's first pass (the second
    menu's entry 3, 20 ms; the last ten, after the page its first click brings and the right
    arrow after it) sounds its length as the audio thread renders it, and they start as far
    apart as the program started them on its clock, each gap within 1 ms: at full speed and
    with the CPU 6x slower (DevTools throttling). At full speed the program's clock is the script
    backend's for the same keys (to the microsecond); a slow machine may fall so far behind real
    time that its clock jumps, which the sound follows."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    right = Keys.ARROW_RIGHT
    cases = [
        # what, the keys at the menu's waits, the same for the script backend, tones, the last
        # ones measured, their length in ms
        ("entry 3 ticks", ["3", Keys.ENTER], "3<Enter>", 8, 8, 2),
        ("entry 2 ticks", ["2", Keys.ENTER], "2<Enter>", 8, 8, 20),
        ("photo counter clicks", ["a", "3", Keys.ENTER] + [right] * 6 + [Keys.ENTER, right],
         "A3<Enter>" + "<Right>" * 6 + "<Enter><Right>", 12, 10, 20),
    ]
    for what, keys, script, count, last, ms in cases:
        planned = subprocess.run([bins["tonetimes"], "--headless",
                                  f"--keys=<wait:1000><Enter>{script}"],
                                 capture_output=True, text=True, timeout=300,
                                 env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0")).stdout
        starts, on = [], False
        for line in planned.splitlines():
            us, hz = map(int, line.split())
            if hz > 0 and not on:
                starts.append(us / 1000)
            on = hz > 0
        want = [round(b - a, 2) for a, b in zip(starts[-last:], starts[-last + 1:])]
        for rate in [1, 6]:
            where = f"floxenli {what}, CPU {rate}x slower"
            forget = on_new_pages(browser, AUDIO_PROBE + HEARD_PROBE)
            try:
                browser.open("floxenli.html")
                browser.type_at_waits(where, [])  # the probe of key waits, no key yet
                # The title ends at a key that arrives while it plays; one typed before is lost.
                for _ in range(30):
                    time.sleep(1)
                    ActionChains(browser.driver).send_keys(Keys.ENTER).perform()
                    time.sleep(0.5)
                    if browser.driver.execute_script("return keyWaiting"):
                        break
                browser.driver.execute_script(TONE_LOG_PROBE)
                browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": rate})
                typed = browser.type_at_waits(where, keys)
                heard = typed and browser.wait_for(f"{where}: {count} tones heard",
                                                   lambda: len(heard_tones(browser)) >= count)
                time.sleep(0.5)
                ticks = heard_tones(browser)
                stamped = stamped_tones(browser)
            finally:
                browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
                forget()
            if not heard:
                continue
            lengths = [round((b - a) * 1000, 2) for a, b in ticks]
            kept = [round(b - a, 2) for a, b, _ in stamped]
            if len(ticks) != count or len(kept) != count or any(
                    abs(n - k) > 1 for n, k in zip(lengths, kept)):
                fail(where, f"{count} tones as long as the program kept them on, {kept} ms, "
                     "within 1 ms", lengths)
                continue
            ticks, stamped = ticks[-last:], stamped[-last:]
            gaps = [round((b[0] - a[0]) * 1000, 2) for a, b in zip(ticks, ticks[1:])]
            program = [round(b[0] - a[0], 2) for a, b in zip(stamped, stamped[1:])]
            late = [d for _, _, d in stamped]
            # At full speed the program keeps the era's pace: its tones are the script backend's.
            if rate == 1 and (any(abs(k - ms) > 1 for k in kept) or len(program) != len(want)
                              or any(abs(g - w) > 1 for g, w in zip(program, want))):
                fail(where + ": the program's tones", f"{ms} ms long and as far apart as the "
                     f"script backend's, {want} ms", f"{kept} ms long, {program} apart")
            if len(gaps) != len(program) or any(abs(g - w) > 1 for g, w in zip(gaps, program)):
                fail(where + ": the tones' starts",
                     f"as far apart as the program started them, {program} ms, within 1 ms", gaps)
            else:
                print(f"{where}: gaps {gaps} ms (the program's {program}); the page heard of "
                      f"them {min(late):.1f} to {max(late):.1f} ms behind the running time", flush=True)


def early_ends(browser):
    """Pages that end at once say why and set the title to the exit code."""
    cases = [
        # page, parameters, title, text on the page
        ("floxenli.html", {"adapter": "herc"}, "exit 1", "NO GRAPHICS MODE FOR THIS ADAPTER"),
        ("floxenma.html", {"adapter": "herc"}, "exit 1", "NO GRAPHICS MODE FOR THIS ADAPTER"),
        ("floxenli.html", {"adapter": "xga"}, "exit 2", "unknown adapter 'xga'"),
        ("floxenma.html", {"keys": "<wait:x>"}, "exit 2", "bad wait '<wait:x>'"),
        ("floxenma.html", {"keys": "a\0b"}, "exit 2", "character 0 is not a key"),
        ("floxenma.html", {"keys": "\u00e9"}, "exit 2", "'\u00e9' at position 1 is not a key"),
        # A script's end says why the run ended there.
        ("floxenma.html", {"keys": "Q"}, "end-of-script", "The key script is used up"),
        ("floxenli.html", {"keys": "Q"}, "exit 4", "its title drops a key typed before it starts"),
    ]
    for page, params, title, text in cases:
        where = f"{page} {params}"
        browser.open(page, **params)
        if not browser.wait_end(where):
            continue
        if browser.driver.title != title:
            fail(where, f"the title {title!r}", repr(browser.driver.title))
        shown = browser.driver.execute_script("return document.getElementById('status').textContent")
        if text not in shown:
            fail(where + ": the page's status line", repr(text), repr(shown))
        if "--help" in shown:
            fail(where + ": the page's status line", "advice worded for the page", repr(shown))


def load_failures(browser, site, work):
    """A page whose program cannot load says what failed and what to do instead of staying
    black: opened as a file, or served without its .wasm; on a slow link it shows progress."""
    partial = tempfile.mkdtemp(dir=work)
    for f in ["floxenli.html", "page.js", "floxenli.js"]:
        shutil.copy(os.path.join(site, f), partial)
    server, base = serve(partial)
    cases = [
        # where, address, texts the loading line must hold
        ("opened as a file", "file://" + os.path.abspath(site) + "/floxenli.html",
         ["FLOXENLI could not be loaded", "floxenli.wasm did not load", "web server"]),
        ("served without its .wasm", base + "/floxenli.html",
         ["FLOXENLI could not be loaded", "floxenli.wasm did not load", "404"]),
    ]
    try:
        for where, url, texts in cases:
            browser.driver.get(url)
            line = lambda: browser.driver.execute_script(
                "return document.getElementById('loadtext').textContent")
            if not browser.wait_for(where + ": the loading line's message",
                                    lambda: "could not" in line(), seconds=20):
                continue
            for text in texts:
                if text not in line():
                    fail(where + ": the loading line", repr(text), repr(line()))
    finally:
        server.shutdown()
    # On a slow link the loading line counts the program's bytes as they come.
    d = browser.driver
    d.execute_cdp_cmd("Network.enable", {})
    d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    d.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 400, "downloadThroughput": 50 * 1024,
        "uploadThroughput": 50 * 1024})
    try:
        d.get(browser.base + "/floxenli.html")
        browser.wait_for("a slow link: the loading line's progress", lambda: re.search(
            r"^Loading FLOXENLI\u2026 [1-9]\d* of \d+ KB$", d.execute_script(
                "return document.getElementById('loadtext').textContent")), seconds=20)
    finally:
        d.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
        d.get("about:blank")


def menu_page(browser, where, page="floxenli.html"):
    """Opens the light tutor and types Enter past its title; True once the entry menu shows."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    browser.open(page, trace=1)
    if not browser.wait_for(where + ": the title", lambda: any('"C+"' in l for l in browser.log)):
        return False
    time.sleep(0.3)
    ActionChains(browser.driver).send_keys(Keys.ENTER).perform()
    return browser.wait_for(where + ": the entry menu",
                            lambda: any("Q)uit" in l for l in browser.log))


def keys_read(browser):
    return [l.split(" ", 1)[1] for l in browser.drain() if l.split(" ")[1] == "key"]


# Notes every Ctrl or Alt combination as it leaves the page: its key and whether the page kept
# it from the browser; and the text a copy puts on the clipboard.
KEY_PROBE = """
window.keyLog = []; window.copied = null;
window.addEventListener('keydown', (e) => {
  if ((e.ctrlKey || e.altKey) && e.key !== 'Control' && e.key !== 'Alt')
    keyLog.push((e.ctrlKey ? 'Ctrl+' : 'Alt+') + e.key + (e.defaultPrevented ? ' kept' : ' passed'));
});
window.addEventListener('copy', (e) => { copied = e.clipboardData.getData('text/plain'); });
"""


def shortcuts_and_focus(browser):
    """Ctrl and Alt combinations are the browser's (Ctrl+R reloads), Ctrl+C copies the text on
    the screen, and Tab takes the focus to the controls, which show it; Esc brings it back."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli shortcuts"
    if not menu_page(browser, where):
        return
    d = browser.driver
    d.execute_script(KEY_PROBE)
    before = keys_read(browser)
    combos = [(Keys.CONTROL, "r"), (Keys.CONTROL, "l"), (Keys.CONTROL, "f"), (Keys.CONTROL, "p"),
              (Keys.CONTROL, "s"), (Keys.CONTROL, "d"), (Keys.CONTROL, "t"), (Keys.CONTROL, "w"),
              (Keys.ALT, "f"), (Keys.ALT, Keys.ARROW_LEFT)]
    chain = ActionChains(d)
    for mod, k in combos:
        chain.key_down(mod).send_keys(k).key_up(mod)
    chain.key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
    time.sleep(0.5)
    log = d.execute_script("return keyLog")
    if len(log) != len(combos) + 1 or any(l.endswith(" kept") for l in log):
        fail(where, "every Ctrl and Alt combination passed to the browser", log)
    copied = d.execute_script("return copied") or ""
    if "SELECT THE ENTRY POINT" not in copied or "Q)uit" not in copied:
        fail(where + ": Ctrl+C", "the menu's text on the clipboard", repr(copied))
    # Tab leaves the picture for the first control; a key typed there is not the program's.
    ActionChains(d).send_keys(Keys.TAB).perform()
    focus = d.execute_script("const e = document.activeElement; return [e.tagName, e.id, "
                             "getComputedStyle(e).outlineStyle]")
    if focus[0] != "BUTTON" or focus[2] == "none":
        fail(where + ": Tab from the picture", "a button with a visible focus outline", focus)
    ActionChains(d).send_keys("a").send_keys(Keys.ESCAPE).perform()
    time.sleep(0.3)
    if d.execute_script("return document.activeElement.id") != "canvas":
        fail(where + ": Esc on a control", "the focus back on the picture",
             d.execute_script("return document.activeElement.outerHTML.slice(0, 80)"))
    ActionChains(d).send_keys("a").perform()
    browser.wait_for(where + ": a key on the picture", lambda: len(keys_read(browser)) > len(before))
    after = keys_read(browser)[len(before):]
    if after != ["key 97"]:
        fail(where + ": keys the program read", "only the a typed on the picture", after)


def pause_run(browser):
    """F9 and the Pause button hold the light-speed device's ticking: no tick meanwhile, a key
    typed then is dropped, and the clock leaves the pause out."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli pause"
    if not menu_page(browser, where):
        return
    # The menu waits already: the probe of key waits goes in before its key.
    browser.type_at_waits(where, [])
    ActionChains(browser.driver).send_keys("2").perform()
    if not browser.type_at_waits(where, [Keys.ENTER]):
        return
    ticks = lambda: [l for l in browser.drain() if l.endswith(" sound 1000")]
    if not browser.wait_for(where + ": the first tick", lambda: ticks()):
        return
    d = browser.driver
    def button():
        d.find_element("id", "pause").click()
        # Enter on the focused button would press it: the key goes to the picture.
        d.execute_script("document.getElementById('canvas').focus()")

    for toggle in [lambda: ActionChains(d).send_keys(Keys.F9).perform(), button]:
        toggle()
        time.sleep(0.2)
        held = len(ticks())
        ActionChains(d).send_keys(Keys.ENTER).perform()
        time.sleep(0.8)
        state = d.execute_script("return [Floxen.paused, document.getElementById('pause')"
                                 ".getAttribute('aria-pressed')]")
        if len(ticks()) != held or state != [True, "true"]:
            fail(where, "no tick while held and the Pause button pressed",
                 f"{len(ticks()) - held} ticks, paused and pressed {state}")
        toggle()
    if not browser.wait_for(where + ": the stopwatch at C",
                            lambda: any(l.endswith('"C"') for l in browser.log)):
        return
    times = [int(l.split(" ")[0]) for l in browser.log if l.endswith(" sound 1000")]
    gaps = [b - a for a, b in zip(times, times[1:])]
    if len(times) != 8 or max(gaps) > 300:
        fail(where + ": the ticks' times", "8 ticks about 123 ms apart, the pauses left out", times)
    if keys_read(browser)[-1:] != ["key 13"] or len(keys_read(browser)) != 3:
        fail(where + ": keys read", "Enter, 2, Enter and none typed while held", keys_read(browser))


def sound_switch_run(browser):
    """With the Sound button off the light-speed device ticks in silence: the program's tones
    (in the trace) reach no oscillator."""
    from selenium.webdriver.common.keys import Keys

    from selenium.webdriver.common.action_chains import ActionChains

    where = "floxenli sound off"
    forget = on_new_pages(browser, AUDIO_PROBE)
    try:
        if not menu_page(browser, where):
            return
        d = browser.driver
        d.find_element("id", "sound").click()
        d.execute_script("document.getElementById('canvas').focus()")
        browser.type_at_waits(where, [])
        ActionChains(d).send_keys("2").perform()
        if not browser.type_at_waits(where, [Keys.ENTER]):
            return
        if not browser.wait_for(where + ": the stopwatch at C",
                                lambda: any(l.endswith('"C"') for l in browser.log)):
            return
        ticks = sum(l.endswith(" sound 1000") for l in browser.log)
        log = d.execute_script("return audioLog")
        pressed = d.find_element("id", "sound").get_attribute("aria-pressed")
        if ticks != 8 or any(l.startswith("square") for l in log) or pressed != "false":
            fail(where, "8 ticks in the trace, no frequency set, the button not pressed",
                 f"{ticks} ticks, audio {log}, pressed {pressed}")
    finally:
        forget()


def end_run(browser):
    """Q at the menu ends the program: the picture goes, the page says so, and "Start again"
    starts it again."""
    from selenium.webdriver.common.action_chains import ActionChains

    where = "floxenli end"
    if not menu_page(browser, where):
        return
    ActionChains(browser.driver).send_keys("q").perform()
    if not browser.wait_end(where):
        return
    d = browser.driver
    state = d.execute_script(
        "const c = document.getElementById('canvas');"
        "return [document.title, getComputedStyle(c).display, c.getBoundingClientRect().width,"
        " document.getElementById('ended').hidden, document.getElementById('endtext').textContent,"
        " document.activeElement.id];")
    if state != ["exit 0", "none", 0, False, "FLOXENLI has ended.", "again"]:
        fail(where, "title exit 0, the canvas gone, 'FLOXENLI has ended.', Start again focused",
             state)
    browser.log = []
    d.find_element("id", "again").click()
    browser.wait_for(where + ": the title again after Start again",
                     lambda: any('"C+"' in l for l in browser.log)
                     and d.title == "floxenli")


def click_then_key(browser):
    """A click on a button (Pause twice, Help) leaves the keys with the program: Enter typed
    after it reaches the lesson, and presses no button."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli a click, then a key"
    if not menu_page(browser, where):
        return
    d = browser.driver
    before = keys_read(browser)
    for button in ["pause", "pause", "helpbutton"]:
        ActionChains(d).click(d.find_element("id", button)).perform()
    time.sleep(0.2)
    ActionChains(d).send_keys(Keys.ENTER).send_keys("2").perform()
    if not browser.wait_for(where + ": the light-speed device", lambda: any(
            "THIS DEVICE MEASURES" in l for l in browser.log)):
        return
    state = d.execute_script("return [Floxen.paused, document.activeElement.id,"
                             " document.getElementById('help').hidden]")
    if state != [False, "canvas", False]:
        fail(where, "not paused, the keys with the picture, Help open", state)
    if keys_read(browser)[len(before):][:2] != ["key 13", "key 50"]:
        fail(where + ": keys read", "Enter and 2", keys_read(browser)[len(before):])


def damaged_addresses(browser):
    """A damaged address is said in one line and the program starts at its title; the names of
    the parameters and the values of lesson and adapter are read in any case."""
    d = browser.driver
    cases = [
        # query, the trace line the program comes to, what the status line says (None: nothing
        # of damage)
        ("lesson=wav%es&trace=1", '"C+"',
         'The address is damaged at "lesson=wav%es" (a stray %): left out; floxenli starts at its title.'),
        ("trace=1&adapter=%C3%28", '"C+"', 'The address is damaged at "adapter=%C3%28" (an escape'),
        ("LESSON=Lorentz&Adapter=CGA&Trace=1", " lesson lorentz", None),
    ]
    for query, reached, said in cases:
        where = "floxenli.html?" + query
        browser.log = []
        d.get(browser.base + "/floxenli.html?" + query)
        if not browser.wait_for(where, lambda: any(reached in l for l in browser.log)):
            continue
        shown = d.execute_script("return document.getElementById('status').textContent")
        if said and said not in shown:
            fail(where + ": the page's status line", repr(said), repr(shown))
        if not said and (shown or " start cga " not in " ".join(browser.log) + " "):
            fail(where, "the lesson on CGA and nothing said", f"{shown!r}, {browser.log[:2]}")
        if said and any(" lesson " in l for l in browser.log):
            fail(where, "the title, no lesson", [l for l in browser.log if " lesson " in l])
    # A key script the address damaged cannot run: refused, as a bad script is.
    d.get(browser.base + "/floxenli.html?keys=%zz")
    if browser.wait_end("floxenli.html?keys=%zz"):
        shown = d.execute_script("return document.getElementById('status').textContent")
        if d.title != "exit 2" or "a stray %" not in shown:
            fail("floxenli.html?keys=%zz", "title exit 2 and the stray % said",
                 f"{d.title!r}, {shown!r}")


def tap(browser, name):
    """Taps the on-screen key of that name with a finger (touch events at its centre)."""
    x, y = browser.driver.execute_script(
        "const b = document.querySelector(`#pad button[aria-label=\"${arguments[0]}\"]`);"
        "if (!b || b.offsetParent === null) return [null, null];"
        "b.scrollIntoView({ block: 'nearest' });"
        "const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];",
        name)
    if x is None:
        fail(f"tap {name}", "a visible on-screen key", "none")
        return False
    for kind in ["touchStart", "touchEnd"]:
        browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [] if kind == "touchEnd" else [{"x": x, "y": y}]})
    return True


def key_boxes(browser):
    """Each on-screen key's name and box on the page, and whether it shows."""
    return browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('#pad button'), (b) => {"
        "  const r = b.getBoundingClientRect(), s = getComputedStyle(b);"
        "  return [b.getAttribute('aria-label'), r.left, r.top, r.right, r.bottom,"
        "          s.visibility === 'visible' && r.width > 0 && Number(s.opacity) > 0.5]; })")


def pad_layout(browser, where, w, h):
    """The four arrows in one cluster, Up above Down between Left and Right; Q beside none of the
    letters (R beside it would be "repeat"); every key shown, and held sideways, on the screen
    (upright, the page scrolls to the keys below the picture)."""
    boxes = {b[0]: b[1:] for b in key_boxes(browser)}
    l, u, d, r = (boxes[k] for k in ["Left", "Up", "Down", "Right"])
    cluster = (abs(l[1] - d[1]) < 2 and abs(r[1] - d[1]) < 2 and 0 <= d[0] - l[2] <= 8
               and 0 <= r[0] - d[2] <= 8 and 0 <= d[1] - u[3] <= 8 and abs(u[0] - d[0]) < 2)
    if not cluster:
        fail(where + ": the arrows", "Up above Down, Left and Right beside Down, 8 px apart at most",
             {k: boxes[k][:4] for k in ["Left", "Up", "Down", "Right"]})
    q = boxes["Q"]
    near = [k for k, b in boxes.items() if k != "Q" and len(k) == 1 and k.isalpha()
            and abs(b[1] - q[1]) < 8 and (abs(b[0] - q[2]) < 12 or abs(q[0] - b[2]) < 12)]
    if near:
        fail(where + ": the Q key", "no letter beside it", near)
    off = [k for k, b in boxes.items()
           if not b[4] or b[0] < 0 or b[1] < 0 or b[2] > w or (b[3] > h and w > h)]
    if off:
        fail(where + ": the on-screen keys", f"all of them shown within {w}x{h}", off)


def sideways(browser, where, w, h):
    """Held sideways the picture takes the screen's whole height with the page's own chrome
    gone, the keys stand over its sides, and two fingers still zoom the page."""
    d = browser.driver
    got = d.execute_script(
        "const c = document.getElementById('canvas').getBoundingClientRect();"
        "const shown = (id) => document.getElementById(id).getBoundingClientRect().height > 0;"
        "return [c.top, c.height, shown('pause'), shown('status'), c.left, c.right];")
    if abs(got[0]) > 1 or abs(got[1] - h) > 1 or got[2] or got[3]:
        fail(where + ": the picture", f"the whole height {h} from the top, header and footer gone",
             got[:4])
    boxes = key_boxes(browser)
    left = max(b[3] for b in boxes if b[0] in ("Esc", "Left", "1"))
    right = min(b[1] for b in boxes if b[0] in ("A", "Z", "Q"))
    if left > got[4] + 40 or right < got[5] - 40:
        fail(where + ": the keys", "over the picture's sides, not its middle",
             f"keys to x {left} and from x {right}, the picture from {got[4]} to {got[5]}")
    # Headless Chromium synthesizes no two-finger pinch: the pinch is its default kind, under
    # the page's own limits of zoom; and no touch-action of the picture takes the pinch away.
    d.execute_cdp_cmd("Input.synthesizePinchGesture",
                      {"x": w / 2, "y": h / 2, "scaleFactor": 2, "gestureSourceType": "default"})
    scale, actions = d.execute_script(
        "return [visualViewport.scale, ['canvas', 'screen', 'pad'].map((id) =>"
        " getComputedStyle(document.getElementById(id)).touchAction)]")
    if scale < 1.5 or any(a not in ("auto", "manipulation", "pinch-zoom") for a in actions):
        fail(where + ": pinch-zoom", "the page zoomed about 2 times, pinches left to the browser",
             (scale, actions))


def quit_asks(browser, where):
    """At the top menu a tap on Q asks first; the second tap ends the program."""
    from selenium.webdriver.common.action_chains import ActionChains

    # Back at the entry menu (Q quits the lesson), then Q on the menu.
    ActionChains(browser.driver).send_keys("q").perform()
    if not browser.wait_for(where + ": the entry menu again", lambda: (
            sum("SELECT THE ENTRY POINT" in l for l in browser.log) >= 2)):
        return
    time.sleep(0.3)
    tap(browser, "Q")
    time.sleep(0.5)
    asked = browser.driver.execute_script(
        "return [document.title, document.getElementById('status').textContent,"
        " document.querySelector('#pad [aria-label=\"Q\"]').getAttribute('aria-pressed')]")
    if asked[0].startswith("exit") or "tap Q again" not in asked[1] or asked[2] != "true":
        fail(where + ": Q tapped at the top menu", "a question, the program still running", asked)
    tap(browser, "Q")
    if browser.wait_end(where + ": Q tapped again") and browser.driver.title != "exit 0":
        fail(where + ": Q tapped again", "the title exit 0", repr(browser.driver.title))


def touch_runs(browser):
    """On a phone the picture takes the width, smoothed, and on-screen keys alone take the light
    tutor through its title, its menu and a lesson; a tablet shows the picture pixel for pixel."""
    d = browser.driver
    sizes = [
        # where, width, height, device pixels per CSS pixel, canvas width, smoothed
        ("phone", 390, 844, 3, 390, True),
        ("phone held sideways", 844, 390, 3, 520, True),  # the whole height, keys beside
        ("tablet", 820, 1180, 2, 640, False),
    ]
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        for where, w, h, dpr, want_w, smooth in sizes:
            d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": w, "height": h, "deviceScaleFactor": dpr, "mobile": True})
            # A fresh page: no session kept by the runs before, whose offer to continue would
            # take a row of the screen until the first key.
            d.execute_script("try { localStorage.clear(); } catch (e) {}")
            browser.open("floxenli.html", trace=1)
            if not browser.wait_for(where + ": the title",
                                    lambda: any('"C+"' in l for l in browser.log)):
                continue
            got = d.execute_script(
                "const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                "const pad = document.getElementById('pad').getBoundingClientRect();"
                "return [r.width, r.height, c.classList.contains('smooth'),"
                " document.querySelectorAll('#pad button').length, pad.height > 0];")
            if abs(got[0] - want_w) > 1 or got[2] != smooth:
                fail(where + ": the picture", f"{want_w} CSS pixels wide, smoothed {smooth}",
                     got[:3])
            if got[3] < 44 or not got[4]:
                fail(where + ": the on-screen keys", "44 keys shown", got[3:])
            pad_layout(browser, where, w, h)
            if where == "phone held sideways":
                sideways(browser, where, w, h)
            if where != "phone":
                continue
            time.sleep(0.3)
            for name, done in [("Enter", "Q)uit"), ("2", "THIS DEVICE MEASURES"),
                               ("Enter", '"C"')]:
                if not tap(browser, name):
                    break
                if not browser.wait_for(f"{where}: tapping {name}",
                                        lambda: any(done in l for l in browser.log)):
                    break
            quit_asks(browser, where)
    finally:
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


def no_storage_runs(browser, bins, work):
    """Without IndexedDB, or with storage switched off, both programs run; the lepton lesson
    draws its model each time, as natively in an empty folder, and the page says that nothing
    is stored."""
    gone = "delete window.indexedDB; Object.defineProperty(window, 'indexedDB', {value: undefined});"
    off = ("IDBFactory.prototype.open = () => { throw new DOMException("
           "'The user denied permission to access the database.', 'SecurityError'); };")
    runs = [
        # what the browser lacks, the script run first on the page, program, keys
        ("without IndexedDB", gone, "floxenli", LIGHT + "a"),
        ("without IndexedDB", gone, "floxenma", lepton_keys("vga")),
        ("without IndexedDB, again", gone, "floxenma", lepton_keys("vga")),
        ("with storage switched off", off, "floxenma", lepton_keys("vga")),
    ]
    for label, probe, program, keys in runs:
        where = f"{program} {label}"
        want_trace, _ = harness(bins[program], keys, "vga", tempfile.mkdtemp(dir=work))
        forget = on_new_pages(browser, probe)
        try:
            browser.open(program + ".html", keys=keys, trace=1)
            if not browser.wait_end(where):
                continue
        finally:
            forget()
        compare_traces(where, want_trace, browser.drain())
        shown = browser.driver.execute_script("return document.getElementById('status').textContent")
        if "nothing is stored" not in shown:
            fail(where + ": the page's status line", "'nothing is stored'", repr(shown))


# Changes the page's stored files in IndexedDB (the layout the page reads: database "/store",
# table FILE_DATA, one entry per path): arguments[0] maps keys to a JavaScript expression for
# the new entry (it may use `old`, the entry there now), or to null to delete it. Answers '' or
# what went wrong.
IDB_EDIT = """
const edits = arguments[0], done = arguments[arguments.length - 1];
const req = indexedDB.open('/store', 21);
req.onupgradeneeded = () =>
  req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', {unique: false});
req.onerror = () => done('open: ' + req.error);
req.onsuccess = () => {
  const db = req.result;
  const tx = db.transaction('FILE_DATA', 'readwrite');
  const files = tx.objectStore('FILE_DATA');
  for (const [key, expr] of Object.entries(edits)) {
    const get = files.get(key);
    get.onsuccess = () => {
      const old = get.result;
      if (expr === null) files.delete(key);
      else files.put(new Function('old', 'return (' + expr + ');')(old), key);
    };
  }
  tx.oncomplete = () => { db.close(); done(''); };
  tx.onerror = tx.onabort = () => { db.close(); done('write: ' + tx.error); };
};
"""

# Runs `source` in the program's preRun, after the page's own set-up: the page's folder exists.
PRERUN_PROBE = """
Object.defineProperty(window, 'Module', { configurable: true, get() { return undefined; },
  set(m) {
    m.preRun.unshift(() => { %s });
    Object.defineProperty(window, 'Module', { value: m, writable: true, configurable: true });
  } });
"""


def on_new_pages(browser, source):
    """Runs `source` first on every page opened until the returned function is called."""
    probe = browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": source})
    return lambda: browser.driver.execute_cdp_cmd(
        "Page.removeScriptToEvaluateOnNewDocument", {"identifier": probe["identifier"]})


def lepton_keys(adapter):
    """The introduction (in two parts on CGA), L, the lesson's page, then two waited Enters: past
    the file's making and the spinning model."""
    intro = "<Enter> " * (3 if adapter == "cga" else 2)
    return intro + "L <Enter> <wait:1> <Enter> <wait:1> <Enter>"


def cache_runs(browser, bins, work):
    """The lepton lesson's image cache file: written, used again, drawn again when it does not
    fit or its stored entry is damaged, and a failed write, each with the native program's trace
    in a folder of its own. Entries of the store other than the file's own are never read."""
    folder = tempfile.mkdtemp(dir=work)
    name, temp = "FLOXENFILE.BIN", "FLOXENFILE.TMP"
    key = "/store/" + name
    forged = "new Uint8Array([48, 32, 102, 111, 114, 103, 101, 100, 10])"  # "0 forged\n"

    def damage():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([7]) * 100)

    def remove():
        os.remove(os.path.join(folder, name))

    def block():
        remove()
        os.mkdir(os.path.join(folder, temp))

    # label, adapter, what is done to the folder before (natively; in the browser's store; in
    # the page's folder as the program starts), the file event expected, one that must not
    # happen, and a text the status line must hold
    steps = [
        ("first visit", "vga", None, None, None, f'create "{temp}"', None, None),
        ("reload", "vga", None, None, None, f'read "{name}"', "create", None),
        ("a timestamp that is no date, and an entry at the trace's name", "vga", None,
         {key: "Object.assign(old, {timestamp: 'never'})",
          "/dev/trace": f"{{timestamp: new Date(), mode: 33188, contents: {forged}}}"},
         None, f'read "{name}"', "create", None),
        ("damaged file", "vga", damage,
         {key: "{timestamp: new Date(), mode: 33206, contents: new Uint8Array(100).fill(7)}"},
         None, f'create "{temp}"', None, None),
        ("an entry that holds no bytes", "vga", remove,
         {key: "{timestamp: new Date(), mode: 33206, contents: 'FLOXEN'}"},
         None, f'create "{temp}"', None, "refused (it holds no bytes)"),
        ("file of the VGA screen on CGA", "cga", None, None, None, f'create "{temp}"', None, None),
        ("temporary name taken by a folder", "vga", block, {key: None},
         f"Module.FS.mkdir('/store/{temp}');", f'fail "{temp}"', f'create "{temp}"', None),
    ]
    for label, adapter, native, stored, planted, expect, never, said in steps:
        where = f"image cache, {label}"
        if native:
            native()
        if stored:
            err = browser.driver.execute_async_script(IDB_EDIT, stored)
            if err:
                fail(where, "the browser's store prepared", err)
        want_trace, _ = harness(bins["floxenma"], lepton_keys(adapter), adapter, folder)
        forget = on_new_pages(browser, PRERUN_PROBE % planted) if planted else None
        try:
            browser.open("floxenma.html", adapter=adapter, keys=lepton_keys(adapter), trace=1)
            if not browser.wait_end(where):
                return
        finally:
            if forget:
                forget()
        seen = browser.drain()
        compare_traces(where, want_trace, seen)
        files = [l.split(" ", 1)[1] for l in seen if " file " in l]
        if not any(expect in l for l in files):
            fail(where, f"a 'file {expect}' line", files)
        if never and any(never in l for l in files):
            fail(where, f"no 'file {never}' line", files)
        shown = browser.driver.execute_script("return document.getElementById('status').textContent")
        if said and said not in shown:
            fail(where + ": the page's status line", repr(said), repr(shown))
        if "no storage" in shown:
            fail(where + ": the page's status line", "no word of missing storage", repr(shown))


# The storage answers 1.5 s late (LATE) or never (NEVER).
LATE_STORAGE = """
const open = IDBFactory.prototype.open;
IDBFactory.prototype.open = function (...args) {
  const self = this, req = {};
  setTimeout(() => {
    const r = open.apply(self, args);
    for (const on of ['onupgradeneeded', 'onsuccess', 'onerror', 'onblocked'])
      r[on] = (e) => { req.result = r.result; req.error = r.error; if (req[on]) req[on](e); };
  }, 1500);
  return req;
};
"""
NEVER_STORAGE = "IDBFactory.prototype.open = function () { return {}; };"


def slow_storage_runs(browser):
    """A person's page starts at once whatever the storage does; a stored file that comes late
    is put in the program's folder all the same."""
    d = browser.driver
    key = "/store/FLOXENFILE.BIN"
    forged = "new Uint8Array([48, 32, 102, 111, 114, 103, 101, 100, 10])"  # "0 forged\n"
    browser.driver.get(browser.base + "/index.html")
    err = d.execute_async_script(IDB_EDIT, {key: f"{{timestamp: new Date(), mode: 33188, contents: {forged}}}"})
    if err:
        fail("slow storage", "the browser's store prepared", err)
        return
    for label, probe in [("never answers", NEVER_STORAGE), ("answers late", LATE_STORAGE)]:
        where = f"floxenma, a storage that {label}"
        forget = on_new_pages(browser, probe)
        try:
            browser.open("floxenma.html", trace=1)
            # Held by the storage, it would start after 5 s.
            if not browser.wait_for(where + ": the title within 3 s", lambda: any(
                    "FLOXENMASS" in l for l in browser.log), seconds=3):
                continue
            if label == "answers late":
                browser.wait_for(where + ": the stored file in the program's folder", lambda: (
                    d.execute_script("try { return Array.from(Module.FS.readFile(arguments[0]))"
                                     " } catch { return null; }", key)
                    == [48, 32, 102, 111, 114, 103, 101, 100, 10]), seconds=5)
        finally:
            forget()
    d.get(browser.base + "/index.html")
    d.execute_async_script(IDB_EDIT, {key: None})


def lesson_texts(binary, name, folder):
    """What the native program shows first once its lesson link has opened the lesson: its first
    pages, each one's lines joined, or where it writes no page before its first wait, the texts
    it writes at a position in a colour that shows (not an erasing one)."""
    trace = os.path.join(folder, "trace.txt")
    subprocess.run([binary, "--headless", "--lesson=" + name, "--keys=", "--trace=" + trace],
                   cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                   env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    with open(trace, encoding="latin-1") as f:
        lines = f.read().splitlines()
    start = next((i for i, l in enumerate(lines) if l.split(" ")[1:3] == ["lesson", name]), None)
    if start is None:
        return None
    pages, texts = [], []
    for l in lines[start:]:
        words = l.split(" ")
        if words[1] == "key":
            break
        if words[1] == "page" or (words[1] == "text" and words[4] != "0"):
            quoted = [re.sub(r'\\(.)', r'\1', m) for m in re.findall(r'"((?:[^"\\]|\\.)*)"', l)]
            text = " ".join(" ".join(quoted).split())
            if text:
                (pages if words[1] == "page" else texts).append(text)
    return pages[:2] or texts[:3]


def squeezed(text):
    """A text without its blanks and hyphens: the live region reads the screen's rows, joins a
    word the page split with a hyphen and spaces letters as the screen does."""
    return re.sub(r"[\s-]", "", text)


def missing_text(texts, seen):
    """The first of `texts` that the live region `seen` does not hold, or None."""
    seen = squeezed(seen)
    return next((t for t in texts if squeezed(t) not in seen), None)


def live_text(browser):
    return " ".join(browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('#live p'), (p) => p.textContent).join(' ')"
    ).split())


def lesson_links(browser, bins, work):
    """Every lesson the index lists opens from its link: what the native program writes for the
    lesson reaches the page's live region, in order, without a key typed."""
    browser.driver.get(browser.base + "/index.html")
    listed = browser.driver.execute_script(
        "return Array.from(document.querySelectorAll('ul.lessons a'), (a) => a.getAttribute('href'))")
    want = {p: [l[0] for l in ls] for p, ls in
            browser.driver.execute_script("return FloxenLessons.list").items()}
    for program, names in want.items():
        help_text = subprocess.run([bins[program], "--help"], capture_output=True, text=True).stdout
        in_help = re.findall(r"^  ([a-z][a-z0-9-]*)  ", help_text.split("\nLessons (", 1)[-1]
                             .split("\n\n", 1)[0], re.M)
        if names != in_help:
            fail(f"{program}: the lessons of the site", f"those of --help {in_help}", names)
    links = [f"{p}.html?lesson={n}" for p, ns in want.items() for n in ns]
    if listed != links:
        fail("index.html: the lesson links", links, listed)
    for program, names in want.items():
        for name in names:
            where = f"{program}.html?lesson={name}"
            texts = lesson_texts(bins[program], name, tempfile.mkdtemp(dir=work))
            if not texts:
                fail(where, "the native program to reach the lesson", texts)
                continue
            browser.open(program + ".html", lesson=name, trace=1)
            if not browser.wait_for(where + ": the lesson's first screen", lambda: (
                    missing_text(texts, live_text(browser)) is None), seconds=30):
                fail(where + ": live region", repr(missing_text(texts, live_text(browser))),
                     repr(live_text(browser)[-300:]))
                continue
            if not any(l.split(" ")[1:3] == ["lesson", name] for l in browser.log):
                fail(where, f"a 'lesson {name}' trace line", browser.log[-3:])
            # What the link passed on its way (the title, the menus) is not read out.
            if "SELECT THE ENTRY POINT" in live_text(browser) or "FIRST MENU" in live_text(browser):
                fail(where + ": live region", "the lesson's texts only",
                     repr(live_text(browser)[:200]))
    # A name that is no lesson: said on the page, and the program starts at its title.
    where = "floxenma.html?lesson=lorentz"
    browser.open("floxenma.html", lesson="lorentz", trace=1)
    if browser.wait_for(where + ": the title", lambda: any("FLOXENMASS" in l for l in browser.log)):
        shown = browser.driver.execute_script(
            "return document.getElementById('status').textContent")
        if 'floxenma has no lesson "lorentz"' not in shown:
            fail(where + ": the page's status line", "the unknown lesson named", repr(shown))
        if any(" lesson " in l for l in browser.log):
            fail(where, "no lesson started", [l for l in browser.log if " lesson " in l])


def gallery(browser):
    """The index's lesson links carry the adapter chosen, each with its address and a snippet
    to embed it, and a link opens its lesson on that adapter; opened from a folder, the index
    links to the one-file pages, which open the lesson; a program's Help has its own snippet."""
    d = browser.driver
    cards = ("return Array.from(document.querySelectorAll('ul.lessons li'), (li) => ["
             " li.querySelector('a').getAttribute('href'), li.querySelector('code').textContent,"
             " (li.querySelector('details.embed code') || {}).textContent || null])")
    d.get(browser.base + "/index.html")
    d.find_element("css selector", 'input[name="adapter"][value="cga"]').click()
    got = d.execute_script(cards)
    bad = [c for c in got if not re.fullmatch(r"floxen(li|ma)\.html\?lesson=[a-z0-9-]+&adapter=cga", c[0])
           or c[1] != browser.base + "/" + c[0]
           or c[2] != f'<iframe src="{c[1]}" title="{c[0][:8].upper()}: '
           f'{c[0].split("=")[1].split("&")[0]}" width="660" height="560" '
           'allow="fullscreen; autoplay" style="border: 0"></iframe>']
    if not got or bad:
        fail("index.html on CGA: the lesson links", "each with adapter=cga, its address and embed code",
             bad[:2] or got)
    browser.log = []
    d.get(browser.base + "/" + got[1][0] + "&trace=1")
    browser.wait_for("index.html on CGA: " + got[1][0], lambda: (
        any(l.split(" ")[1:3] == ["start", "cga"] for l in browser.log)
        and any(" lesson " in l for l in browser.log)))
    # A program's Help: the snippet of its lesson and adapter.
    d.get(browser.base + "/floxenli.html?lesson=lorentz&adapter=ega&trace=1")
    embed = d.execute_script("return document.getElementById('embed').textContent")
    if not embed.startswith(f'<iframe src="{browser.base}/floxenli.html?lesson=lorentz&adapter=ega"'):
        fail("floxenli.html's Help: the snippet to embed it", "an iframe of this lesson", repr(embed))
    # Opened from a folder: the one-file pages.
    d.get("file://" + os.path.abspath(browser.site) + "/index.html")
    got = d.execute_script(cards)
    downloads = d.execute_script(
        "return Array.from(document.querySelectorAll('#offline a'), (a) => a.getAttribute('href'))")
    bad = [c for c in got if not re.fullmatch(r"floxen(li|ma)-offline\.html\?lesson=[a-z0-9-]+", c[0])]
    if not got or bad or downloads != ["floxenli-offline.html", "floxenma-offline.html"]:
        fail("index.html as file://", "links to the one-file pages", (bad[:2] or got[:1], downloads))
        return
    browser.log = []
    d.get("file://" + os.path.abspath(browser.site) + "/" + got[-1][0] + "&trace=1")
    browser.wait_for("index.html as file://: " + got[-1][0],
                     lambda: any(" lesson " in l for l in browser.log))


def one_file_pages(browser, bins, work):
    """Each one-file page, alone in a folder and opened as file://, runs a key script exactly as
    the harness does."""
    for program, adapter, keys in [SCRIPTED[0], SCRIPTED[2]]:
        where = f"{program}-offline.html as file://"
        folder = tempfile.mkdtemp(dir=work)
        stick = os.path.join(folder, "stick")
        os.mkdir(stick)
        shutil.copy(os.path.join(browser.site, program + "-offline.html"), stick)
        want_trace, want_png = harness(bins[program], keys, adapter, folder)
        query = urllib.parse.urlencode({"keys": keys, "bare": 1, "trace": 1},
                                       quote_via=urllib.parse.quote)
        # The page before may still write to the console until it is gone.
        browser.driver.get("about:blank")
        browser.drain()
        browser.log = []
        browser.driver.get(f"file://{stick}/{program}-offline.html?{query}")
        if not browser.wait_end(where):
            continue
        compare_traces(where, want_trace, browser.drain())
        compare_pixels(where + ": canvas", want_png, browser.canvas())


def harness_file(binary, args, folder):
    """The native harness with `args` (a --keys-file, a --resume), as harness() runs it."""
    shots = os.path.join(folder, "shots")
    trace = os.path.join(folder, "trace.txt")
    subprocess.run([binary, "--headless", "--trace=" + trace, "--shots=" + shots] + args,
                   cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300,
                   env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    with open(trace, encoding="latin-1") as f:
        lines = f.read().splitlines()
    with open(os.path.join(shots, "end.png"), "rb") as f:
        return lines, read_png(f.read())


def session_runs(browser, bins, work):
    """A person's keys typed at moments of their own (into the title, into an animation, at a
    menu), kept by the page, replay natively to the same trace and the same screen; the link to
    this moment opens that screen in another browser with no storage of it; Back goes back to
    where the lesson asked for the key before the last."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    where = "floxenli's session"
    browser.open("floxenli.html", adapter="vga", trace=1)
    if not browser.wait_for(where + ": the title", lambda: any('"C+"' in l for l in browser.log)):
        return
    for pause, key in [(0.37, Keys.ENTER), (0.6, "2"), (0.63, Keys.ENTER), (0.43, Keys.ENTER),
                       (1.13, Keys.ESCAPE), (0.47, Keys.ENTER)]:
        time.sleep(pause)
        ActionChains(browser.driver).send_keys(key).perform()
    time.sleep(1.5)
    session = browser.driver.execute_script("return Module.UTF8ToString(Module._floxenSession())")
    kept = browser.driver.execute_script("return localStorage.getItem('floxen-session-floxenli')")
    if kept != session:
        fail(where + ": the page's storage", "the session after the last key", repr(kept)[:200])
    seen = [l for l in browser.drain() if " exit " not in l]
    shown = browser.canvas()
    folder = tempfile.mkdtemp(dir=work)
    path = os.path.join(folder, "session.keys")
    with open(path, "w") as f:
        f.write(session)
    want_trace, want_png = harness_file(bins["floxenli"], ["--keys-file=" + path], folder)
    want_trace = [l for l in want_trace if not l.endswith((" end-of-script", " exit 3"))]
    compare_traces(where + ": replayed natively", want_trace, seen)
    compare_pixels(where + ": replayed natively", want_png, shown)

    browser.driver.find_element("id", "timebutton").click()
    browser.driver.find_element("id", "link").click()
    link = browser.driver.execute_script("return document.getElementById('link').dataset.link")
    other = Browser(browser.base)
    try:
        other.driver.get(link + "&trace=1")
        other.wait_for(where + ": the link on another machine",
                       lambda: other.driver.execute_script(
                           "return !!window.Module && !!Module._floxenSession && "
                           "Module.UTF8ToString(Module._floxenSession()).length > 0"), seconds=30)
        time.sleep(1.5)
        compare_pixels(where + ": the link to this moment", want_png, other.canvas())
        if any(l.split(" ")[1] == "key" for l in other.drain()):
            fail(where + ": the link to this moment", "its keys replayed unseen", "key lines")
    finally:
        other.quit()

    browser.driver.find_element("id", "back").click()
    time.sleep(3)
    back_folder = tempfile.mkdtemp(dir=work)
    _, back_png = harness_file(bins["floxenli"], ["--resume=" + path, "--keys=<back>"],
                               back_folder)
    compare_pixels(where + ": Back", back_png, browser.canvas())


def offline_site(site, work):
    """Visited once, the site installs as an app and opens a lesson with its server gone; the
    cache is named after the build, and a new build's replaces it."""
    copy = os.path.join(work, "site")
    shutil.copytree(site, copy)
    server, base = serve(copy)
    browser = Browser(base)
    sw = os.path.join(copy, "sw.js")

    def caches_are(name, want):
        return browser.wait_for(f"offline: the service worker's cache {name}", lambda: (
            browser.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "navigator.serviceWorker.ready.then(() => caches.keys()).then(done,"
                " () => done([]));") == want), seconds=30)
    try:
        where = "offline"
        browser.driver.get(base + "/index.html")
        with open(sw) as f:
            text = f.read()
        version = re.search(r"const CACHE = '([^']+)'", text).group(1)
        if not caches_are("of this build", [version]):
            return
        errors = browser.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        if errors.get("installabilityErrors"):
            fail(where + ": the site as an app", "no installability errors",
                 errors["installabilityErrors"])
        # A new build: its worker takes over at the next visit and its cache replaces the old.
        with open(sw, "w") as f:
            f.write(text.replace(version, version + "-next"))
        browser.driver.get(base + "/index.html")
        if not caches_are("of the next build", [version + "-next"]):
            return
        server.shutdown()
        server.server_close()
        from selenium.common.exceptions import WebDriverException
        try:
            browser.open("floxenli.html", lesson="lorentz", trace=1)
        except WebDriverException as e:
            fail(where + ": floxenli.html?lesson=lorentz with no server", "the cached page",
                 str(e).splitlines()[0])
            return
        browser.wait_for(where + ": floxenli.html?lesson=lorentz with no server",
                         lambda: any(" lesson lorentz" in l for l in browser.log), seconds=30)
    finally:
        browser.quit()
        server.shutdown()


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    site, light, mass, tonetimes = sys.argv[1:]
    for tool in ["chromium", "chromedriver"]:
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/deps.sh --tests installs it)")
            return SKIP
    if importlib.util.find_spec("selenium") is None:
        print("skipped: python3-selenium is not installed (scripts/deps.sh --tests installs it)")
        return SKIP
    bins = {"floxenli": light, "floxenma": mass, "tonetimes": tonetimes}
    server, base = serve(site)
    work = tempfile.mkdtemp(prefix="floxen-web-")
    browser = Browser(base)
    browser.site = site
    try:
        scripted_runs(browser, bins, work)
        typed_run(browser, bins, work)
        live_region_runs(browser, bins, work)
        sound_run(browser)
        tick_run(browser, bins, work)
        early_ends(browser)
        load_failures(browser, site, work)
        shortcuts_and_focus(browser)
        pause_run(browser)
        sound_switch_run(browser)
        end_run(browser)
        click_then_key(browser)
        damaged_addresses(browser)
        touch_runs(browser)
        no_storage_runs(browser, bins, work)
        cache_runs(browser, bins, work)
        slow_storage_runs(browser)
        lesson_links(browser, bins, work)
        gallery(browser)
        one_file_pages(browser, bins, work)
        session_runs(browser, bins, work)
        offline_site(site, work)
    finally:
        browser.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"browser end-to-end: {len(failures)} failures")
        return 1
    print("browser end-to-end: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
