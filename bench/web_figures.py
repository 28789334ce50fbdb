"""Benchmark (not a test): the browser site's figures.

- The size of each program's files (its page, the pages' script, its .js and .wasm); goal under
  2 MB.
- The time from navigation to the first frame on the canvas (the light tutor's title, the
  sphere-mass program's first screen), served from 127.0.0.1 in headless Chromium, each page
  loaded five times with an empty cache; goal under 1 s.
- The CPU of all of the browser's processes over 5 s while the light tutor's title animation
  plays and while its entry menu waits for a key; goal at the menu under 1% of one core.

usage: /usr/bin/python3 bench/web_figures.py SITE   (SITE: built by scripts/build-web.sh)
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_e2e import Browser, serve  # noqa: E402


def sizes(site):
    for program in ["floxenli", "floxenma"]:
        files = [program + ".html", "page.js", program + ".js", program + ".wasm"]
        total = sum(os.path.getsize(os.path.join(site, f)) for f in files)
        parts = ", ".join(f"{f} {os.path.getsize(os.path.join(site, f)) / 1024:.0f} KB"
                          for f in files)
        print(f"{program}: {total / 1024 / 1024:.2f} MB in all ({parts}) (goal: under 2 MB)")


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


def cpu_ticks(profile):
    """CPU ticks of every process of this browser (its command line names our profile)."""
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if profile.encode() not in f.read():
                    continue
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return total


def idle_cpu(base):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    hz = os.sysconf("SC_CLK_TCK")
    b = Browser(base)
    try:
        b.open("floxenli.html", trace=1)
        b.wait_for("the title", lambda: any("start vga" in l for l in b.log))

        def measure(what):
            t0, w0 = cpu_ticks(b.profile), time.time()
            time.sleep(5)
            t1, w1 = cpu_ticks(b.profile), time.time()
            print(f"{what}: {(t1 - t0) / hz / (w1 - w0) * 100:.2f}% of one core over 5 s")

        time.sleep(1)
        measure("floxenli title animation")
        ActionChains(b.driver).send_keys(Keys.ENTER).perform()
        b.wait_for("the menu", lambda: any("Q)uit" in l for l in b.log))
        time.sleep(2)
        measure("floxenli entry menu waiting for a key (goal: under 1%)")
    finally:
        b.quit()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    site = sys.argv[1]
    sizes(site)
    server, base = serve(site)
    try:
        first_frames(base)
        idle_cpu(base)
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
