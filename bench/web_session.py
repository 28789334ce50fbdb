"""Benchmark (not a test): going on from a half-hour session in the browser page.

The time from navigation to the first frame on the canvas for the light tutor's page opened
with a link to a moment (keys=SESSION&resume=1: the session replayed unseen, then its screen
shown), against the page opened plainly; and Back from there (the page started again with all
keys but the last). Each five times, a fresh profile each time, served from 127.0.0.1 in
headless Chromium; goal under 1 s.

usage: bench/session_replay.sh build /tmp/session.keys &&
       /usr/bin/python3 bench/web_session.py SITE /tmp/session.keys
"""

import os
import re
import statistics
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from web_e2e import Browser, serve  # noqa: E402


def first_frame(b):
    for _ in range(500):
        t = b.driver.execute_script(
            "const m = performance.getEntriesByName('first-frame');"
            "return m.length ? m[0].startTime : null;")
        if t is not None:
            return t
        time.sleep(0.02)
    return None


def figure(what, times):
    times = [t for t in times if t is not None]
    print(f"{what}: {statistics.median(times):.0f} ms after navigation (median of {len(times)}; "
          f"{min(times):.0f} to {max(times):.0f} ms) (goal: under 1 s)")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    site, path = sys.argv[1:]
    with open(path) as f:
        session = f.read()
    keys = re.sub(r"^\s*<session:[^>]*>\s*|<end:[^>]*>\s*$", "", session).strip()
    link = "floxenli.html?keys=" + urllib.parse.quote(keys, safe="") + "&resume=1"
    server, base = serve(site)
    plain, resumed, back = [], [], []
    try:
        for _ in range(5):
            b = Browser(base)
            try:
                b.driver.get(f"{base}/floxenli.html")
                plain.append(first_frame(b))
                b.driver.get(f"{base}/{link}")
                resumed.append(first_frame(b))
                time.sleep(0.5)
                origin = b.driver.execute_script("return performance.timeOrigin")
                b.driver.find_element("id", "timebutton").click()
                b.driver.find_element("id", "back").click()
                for _ in range(500):  # the page started again
                    try:
                        if b.driver.execute_script("return performance.timeOrigin") != origin:
                            break
                    except Exception:
                        pass
                    time.sleep(0.01)
                back.append(first_frame(b))
            finally:
                b.quit()
    finally:
        server.shutdown()
    print(f"the session: {len(re.findall('<wait:', keys))} keys, a link of {len(link)} characters")
    figure("the page opened plainly, first frame", plain)
    figure("a link to the moment at its end (resume=1), first frame", resumed)
    figure("Back from there, first frame", back)
    return 0


if __name__ == "__main__":
    sys.exit(main())
