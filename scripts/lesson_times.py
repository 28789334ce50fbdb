"""How long each lesson link takes a learner: its walk (tests/lesson_walks.txt, the keys a learner
presses from the lesson's start to its menu back) run headless, the lesson's own time on the
virtual clock (from the trace's `lesson NAME` line to the menu's wait) plus reading time for the
words its transcript shows (each line once, the menu at the end left out) at READING_PACE words
a minute.
Prints the table; after a lesson changes, copy its minutes into the `minutes` field of
light/about.cpp or mass/about.cpp. With --check MKLESSONS it also makes the index's cards and
fails (exit 1) where a walk does not end at its menu or a card's minutes differ.

usage: lesson_times.py SOURCE_DIR BUILD_DIR [--check MKLESSONS]
"""

import concurrent.futures
import html
import os
import re
import subprocess
import sys
import tempfile

READING_PACE = 150  # words a minute, a learner's pace (the index says so)

# The heading each program's menus start with: the lesson is over when one is drawn again.
MENU_HEADINGS = {"floxenli": "SELECT THE ENTRY POINT", "floxenma": "FIRST MENU"}


def read_walks(source):
    """[(program, lesson, keys)] in the table's order."""
    walks = []
    with open(os.path.join(source, "tests", "lesson_walks.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                program, lesson, keys = line.split(None, 2)
                walks.append((program, lesson, keys.strip()))
    return walks


def measure(build, program, lesson, keys):
    """(milliseconds, words, minutes, None) or (..., why the walk is wrong)."""
    with tempfile.TemporaryDirectory() as folder:
        paths = {n: os.path.join(folder, n) for n in ("keys", "trace", "transcript")}
        with open(paths["keys"], "w", encoding="utf-8") as f:
            f.write(keys)
        # Its own folder: the lepton lesson makes its image cache there, as on a first run.
        run = subprocess.run(
            [os.path.join(build, program), "--headless", "--lesson=" + lesson,
             "--keys-file=" + paths["keys"], "--trace=" + paths["trace"],
             "--transcript=" + paths["transcript"]],
            cwd=folder, capture_output=True, text=True, timeout=600)
        with open(paths["trace"], encoding="utf-8") as f:
            trace = f.read().splitlines()
        with open(paths["transcript"], encoding="utf-8") as f:
            transcript = f.read().splitlines()
    heading = MENU_HEADINGS[program]
    begun = [i for i, l in enumerate(trace) if l.split(" ")[1:3] == ["lesson", lesson]]
    if not begun:
        return 0, 0, 0, "no `lesson " + lesson + "` line in the trace"
    keys_at = [i for i, l in enumerate(trace) if l.split(" ")[1] == "key"]
    menu = [i for i, l in enumerate(trace)
            if i > begun[0] and l.split(" ")[1] in ("text", "page") and heading in l]
    if run.returncode != 3 or not trace[-2].endswith("end-of-script"):
        return 0, 0, 0, (f"the walk ended with exit code {run.returncode} ({trace[-2]}), expected "
                         "the end of its keys at the menu (exit code 3)")
    if not menu or (keys_at and menu[-1] < keys_at[-1]) or menu[0] < (keys_at or [0])[-1]:
        return 0, 0, 0, ("the menu (\"" + heading + "\") was not drawn first after the walk's "
                         "last key: the lesson did not end there")
    ms = int(trace[-2].split(" ")[0]) - int(trace[begun[0]].split(" ")[0])
    ends = [i for i, l in enumerate(transcript) if heading in l]
    if not ends:
        return ms, 0, 0, "the menu (\"" + heading + "\") is not in the transcript"
    ends = ends[-1]
    # A prompt is read again each time it is drawn again, but a learner reads it once.
    lines = dict.fromkeys(line.strip() for line in transcript[:ends])
    words = sum(1 for line in lines for w in line.removeprefix("Labels:").split()
                if re.search(r"\w", w))
    seconds = ms / 1000 + words * 60 / READING_PACE
    return ms, words, max(1, int(seconds / 60 + 0.5)), None


def card_minutes(mklessons, source):
    """{(program, lesson): minutes} as the index's cards say it."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "index.html")
        subprocess.run([mklessons, os.path.join(source, "web", "index.html"), out], check=True)
        with open(out, encoding="utf-8") as f:
            text = f.read()
    found = {}
    for m in re.finditer(r'<a href="(floxen..)\.html\?lesson=([a-z0-9-]+)".*?</li>', text):
        t = re.search(r"about (\d+) minutes?", html.unescape(m.group(0)), re.I)
        found[(m.group(1), m.group(2))] = int(t.group(1)) if t else None
    return found


def main():
    args = sys.argv[1:]
    if len(args) not in (2, 4) or (len(args) == 4 and args[2] != "--check"):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, build = args[0], os.path.abspath(args[1])
    walks = read_walks(source)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda w: measure(build, *w), walks))
    cards = card_minutes(args[3], source) if len(args) == 4 else None
    failures = 0
    print(f"{'program':9} {'lesson':15} {'clock s':>8} {'words':>6} {'minutes':>7}")
    for (program, lesson, _), (ms, words, minutes, why) in zip(walks, results):
        print(f"{program:9} {lesson:15} {ms / 1000:8.1f} {words:6} {minutes:7}")
        if why:
            print(f"FAIL {program} --lesson={lesson}, tests/lesson_walks.txt: {why}")
            failures += 1
        elif cards is not None and cards.get((program, lesson)) != minutes:
            print(f"FAIL {program} --lesson={lesson}: measured {minutes} min., the card says "
                  f"{cards.get((program, lesson))}: set its minutes in the lesson table")
            failures += 1
    if cards is not None:
        missing = sorted(set(cards) - {(p, l) for p, l, _ in walks})
        for program, lesson in missing:
            print(f"FAIL {program} --lesson={lesson}: a card with no walk in tests/lesson_walks.txt")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
