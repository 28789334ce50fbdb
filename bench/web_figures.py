"""Benchmark (not a test): the browser site's figures.

- The size of each program's files (its page, the pages' scripts, its .js and .wasm); goal under
  0.5 MB; and of its one-file page, goal under 0.7 MB.
- The time from navigation to the first frame on the canvas (the light tutor's title, the
  sphere-mass program's first screen), served from 127.0.0.1 in headless Chromium, each page
  loaded five times with an empty cache; goal under 1 s.
- The CPU of the page's renderer (and of all of the browser's processes) over 5 s while the
  light tutor's title animates, while its entry menu waits for a key, while the sphere-mass
  game's cursor blinks and while the lepton lesson's tetrahedron turns; goal under 2% of one
  core for each animation, 0% waiting.
- The light tutor's title cycle, natively and with the CPU 4x slower (DevTools throttling);
  goal within 5%.
- The stopwatches' ticks (entries 3 and 4) with the CPU 6x slower: how late the page hears of
  each against the running time, and how far apart the audio thread renders them; goal: the
  page's lead of 100 ms covers the lateness, the gaps even.

usage: /usr/bin/python3 bench/web_figures.py SITE   (SITE: built by scripts/build-web.sh)
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_e2e import (AUDIO_PROBE, HEARD_PROBE, TONE_LOG_PROBE, Browser, heard_tones,  # noqa: E402
                     on_new_pages, serve, stamped_tones)


def sizes(site):
    kb = lambda f: os.path.getsize(os.path.join(site, f)) / 1024
    for program in ["floxenli", "floxenma"]:
        files = [program + ".html", "lessons.js", "page.js", program + ".js", program + ".wasm"]
        total = sum(kb(f) for f in files)
        parts = ", ".join(f"{f} {kb(f):.0f} KB" for f in files)
        print(f"{program}: {total / 1024:.2f} MB in all ({parts}) (goal: under 0.5 MB)")
        one = program + "-offline.html"
        print(f"{one}: {kb(one) / 1024:.2f} MB (goal: under 0.7 MB)")


def first_frames(base):
    for program in ["floxenli", "floxenma"]:
        times = []
        for _ in range(5):
            b = Browser(base)  # a fresh profile: nothing cached
            try:
                b.driver.get(f"{base}/{program}.html")
                for _ in range(200):
                    t = b.driver.execute_script(
                        "const m = performance.getEntriesByName('first-frame');"
                        "return m.length ? m[0].startTime : null;")
                    if t is not None:
                        times.append(t)
                        break
                    time.sleep(0.02)
            finally:
                b.quit()
        print(f"{program}: first frame {statistics.median(times):.0f} ms after navigation "
              f"(median of {len(times)}; {min(times):.0f} to {max(times):.0f} ms) (goal: under 1 s)")


def browser_processes(profile):
    """{pid: (is a renderer, CPU ticks)} of every process of this browser: the one whose command
    line names our profile and all its descendants."""
    parent, ticks, renderer, root = {}, {}, {}, None
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read()
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        p = int(pid)
        parent[p] = int(fields[1])
        ticks[p] = int(fields[11]) + int(fields[12])
        renderer[p] = b"--type=renderer" in cmd
        if profile.encode() in cmd and b"--type=" not in cmd:
            root = p
    out = {}
    for p in ticks:
        q = p
        while q in parent and q != root and q > 1:
            q = parent[q]
        if q == root and root is not None:
            out[p] = (renderer[p], ticks[p])
    return out


def measure(b, what, goal, seconds=5, settle=8):
    """The CPU of the page's renderer (the busiest renderer of the browser) and of all of the
    browser's processes over `seconds`, in % of one core, after `settle` seconds: a page just
    loaded still compiles its program in the background for several seconds."""
    hz = os.sysconf("SC_CLK_TCK")
    time.sleep(settle)
    t0, w0 = browser_processes(b.profile), time.time()
    time.sleep(seconds)
    t1, w1 = browser_processes(b.profile), time.time()
    used = {p: t1[p][1] - t0[p][1] for p in t1 if p in t0}
    page = max([used[p] for p in used if t1[p][0]] or [0])
    total = sum(used.values())
    pct = lambda t: t / hz / (w1 - w0) * 100
    print(f"{what}: page renderer {pct(page):.1f}% of one core, all of the browser "
          f"{pct(total):.1f}%, over {seconds} s (goal: {goal})")


def press(b, key):
    from selenium.webdriver.common.action_chains import ActionChains

    ActionChains(b.driver).send_keys(key).perform()


def count_frames(b):
    """Counts from now on the frames the program has the page draw (one a step of the title)."""
    b.driver.execute_script(
        "window.framesSeen = 0; const d = Floxen.draw, c = Floxen.frameChanged;"
        "Floxen.draw = function () { ++framesSeen; return d.call(this); };"
        "Floxen.frameChanged = function () { ++framesSeen; return c.call(this); };")


def frames_per_second(b, seconds):
    b.driver.execute_script("framesSeen = 0")
    t0 = time.time()
    time.sleep(seconds)
    return b.driver.execute_script("return framesSeen") / (time.time() - t0)


def cpu(base):
    from selenium.webdriver.common.keys import Keys

    b = Browser(base)
    try:
        b.open("floxenli.html", trace=1)
        b.wait_for("the title", lambda: any('"C+"' in l for l in b.log))
        measure(b, "floxenli title animation", "under 2%")
        # The title cycle: 138 steps of 100 ms of the era's machine; a step is one new frame.
        count_frames(b)
        native = frames_per_second(b, 6)
        b.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
        time.sleep(1)
        slow = frames_per_second(b, 6)
        b.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
        cycle = 138
        print(f"floxenli title cycle: {cycle / native:.1f} s, at a 4x slower CPU "
              f"{cycle / slow:.1f} s ({(native / slow - 1) * 100:+.1f}%) (goal: within 5%)")
        press(b, Keys.ENTER)
        b.wait_for("the menu", lambda: any("Q)uit" in l for l in b.log))
        measure(b, "floxenli entry menu waiting for a key", "0%")

        # The game's cursor blinks on the plan view until a key comes.
        b.open("floxenma.html", lesson="game", trace=1)
        b.wait_for("the game", lambda: any("PRESS ENTER" in l for l in b.log))
        time.sleep(0.5)
        press(b, Keys.ENTER)
        measure(b, "floxenma game cursor blinking", "under 2%")

        # The lepton lesson: past its page, the model made, then turning until Enter.
        b.open("floxenma.html", lesson="lepton", trace=1)
        b.wait_for("the lepton lesson", lambda: any(" page " in l for l in b.log))
        time.sleep(0.5)
        press(b, Keys.ENTER)
        b.wait_for("the model made", lambda: any('"PRESS ENTER "' in l for l in b.log), seconds=120)
        press(b, Keys.ENTER)
        b.wait_for("the tetrahedron", lambda: any("SPINNING" in l for l in b.log), seconds=120)
        measure(b, "floxenma tetrahedron turning", "under 2%")
    finally:
        b.quit()


def ticks(base):
    from selenium.webdriver.common.keys import Keys

    for lesson, count in [("light-speed", 8), ("stopwatch", 5)]:
        b = Browser(base)
        forget = on_new_pages(b, AUDIO_PROBE + HEARD_PROBE)
        try:
            b.open("floxenli.html", lesson=lesson)
            b.type_at_waits(lesson, [])
            b.driver.execute_script(TONE_LOG_PROBE)
            b.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 6})
            b.type_at_waits(lesson, [Keys.ENTER])
            b.wait_for(lesson + ": its ticks", lambda: len(heard_tones(b)) >= count)
            time.sleep(0.5)
            stamped = stamped_tones(b)
            heard = heard_tones(b)
        finally:
            b.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
            forget()
            b.quit()
        late = [d for _, _, d in stamped]
        # Each gap as heard less the program's own: the program's clock itself jumps where the
        # slow machine falls more than 50 ms behind real time.
        off = [(c[0] - a[0]) * 1000 - (d[0] - p[0])
               for a, c, p, d in zip(heard, heard[1:], stamped, stamped[1:])]
        print(f"floxenli {lesson} at a 6x slower CPU: the page heard of its {len(late)} ticks "
              f"{min(late):.1f} to {max(late):.1f} ms behind the running time (the second "
              f"{late[1]:.1f} ms); the gaps heard {min(off):+.2f} to {max(off):+.2f} ms off the "
              f"program's, which were {', '.join(f'{d[0] - p[0]:.1f}' for p, d in zip(stamped, stamped[1:]))} ms "
              f"(goal: lateness under the lead of 100 ms, the gaps within 1 ms)")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    site = sys.argv[1]
    sizes(site)
    server, base = serve(site)
    try:
        first_frames(base)
        cpu(base)
        ticks(base)
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
