"""The pictures committed to the repository are what this build makes of them: the index's stills
(web/stills/, scripts/make-stills.sh) and the README's recordings and screenshots (docs/media/,
scripts/make-media.sh), made again into a folder of their own and compared decoded, pixel for
pixel, a recording frame by frame with its delays. A screen changed on purpose needs its
pictures made again (the two scripts, then commit what they wrote).

usage: committed_pictures.py SOURCE_DIR BUILD_DIR
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from pictures import read_gif, read_png  # noqa: E402


def first_difference(want, seen):
    """Where two pictures first differ, or None."""
    (ww, wh, wp), (sw, sh, sp) = want, seen
    if (ww, wh) != (sw, sh):
        return f"{ww}x{wh} expected, made {sw}x{sh}"
    diff = [i for i in range(len(wp)) if wp[i] != sp[i]]
    if not diff:
        return None
    i = diff[0]
    return (f"{len(diff)} pixels differ, the first at ({i % ww},{i // ww}): "
            f"#{wp[i]:06x} committed, #{sp[i]:06x} made")


def compare(committed, made):
    """What differs between the committed file and the one made, or None."""
    with open(committed, "rb") as f:
        want = f.read()
    with open(made, "rb") as f:
        seen = f.read()
    if committed.endswith(".png"):
        return first_difference(read_png(want), read_png(seen))
    want, seen = read_gif(want), read_gif(seen)
    for n, ((wd, wpic), (sd, spic)) in enumerate(zip(want, seen)):
        if wd != sd:
            return f"frame {n + 1}: a delay of {wd}/100 s committed, {sd}/100 s made"
        why = first_difference(wpic, spic)
        if why:
            return f"frame {n + 1}: {why}"
    if len(want) != len(seen):
        return f"{len(want)} frames committed, {len(seen)} made"
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, build = sys.argv[1:]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="floxen-pictures-") as work:
        for script, folder, kinds in [("make-stills.sh", "web/stills", (".png",)),
                                      ("make-media.sh", "docs/media", (".png", ".gif"))]:
            out = os.path.join(work, os.path.basename(folder))
            run = subprocess.run([os.path.join(root, "scripts", script), build, out],
                                 capture_output=True, text=True, env=env)
            if run.returncode != 0:
                print(f"FAIL scripts/{script}: exit code {run.returncode}: {run.stderr.strip()}")
                failures += 1
                continue
            committed = sorted(n for n in os.listdir(os.path.join(root, folder)) if n.endswith(kinds))
            made = sorted(n for n in os.listdir(out) if n.endswith(kinds))
            if committed != made:
                print(f"FAIL {folder}: the files {made} expected (as scripts/{script} makes them), "
                      f"committed {committed}")
                failures += 1
            for name in sorted(set(committed) & set(made)):
                why = compare(os.path.join(root, folder, name), os.path.join(out, name))
                if why:
                    print(f"FAIL {folder}/{name} is not what scripts/{script} makes of this "
                          f"build: {why}")
                    failures += 1
        # Each lesson's card shows a still of its own.
        seen = {}
        for name in sorted(os.listdir(os.path.join(root, "web/stills"))):
            if name.endswith(".png"):
                with open(os.path.join(root, "web/stills", name), "rb") as f:
                    key = repr(read_png(f.read()))
                if key in seen:
                    print(f"FAIL web/stills/{name}: the same picture as {seen[key]}")
                    failures += 1
                seen.setdefault(key, name)
    if failures:
        print(f"committed pictures: {failures} differ; run scripts/make-stills.sh and "
              "scripts/make-media.sh and commit what they write, if the change is meant")
        return 1
    print("committed pictures: all as this build makes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
