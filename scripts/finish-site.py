#!/usr/bin/python3
"""Finishes the browser site that scripts/build-web.sh copied into OUT:

- PROGRAM-offline.html: each program in one file, its scripts and its .wasm inside (handed to
  the page's loader as window.FloxenWasmBinary), that runs when opened from a folder (a USB
  stick) by double click;
- sw.js: the service worker's list of the site's files and its cache name, a hash of them, so
  that a new build replaces the cache.

usage: scripts/finish-site.py OUT
"""

import base64
import hashlib
import json
import os
import re
import sys

PROGRAMS = ["floxenli", "floxenma"]


def inline_script(text, name):
    # A script's text inside <script>...</script> must not close the element early.
    if "</script" in text.lower():
        text = text.replace("</script", "<\\/script").replace("</SCRIPT", "<\\/SCRIPT")
    return f"<script>/* {name} */\n{text}\n</script>"


def replace_once(page, old, new, what):
    if page.count(old) != 1:
        raise SystemExit(f"finish-site: expected one {old!r} in {what}, found {page.count(old)}")
    return page.replace(old, new)


def replace_script(page, script, new, what):
    # The tag may carry attributes of its own (the program's has an onerror).
    tags = re.findall(r'<script src="' + re.escape(script) + r'"[^>]*></script>', page)
    if len(tags) != 1:
        raise SystemExit(f"finish-site: expected one script tag of {script} in {what}, found {len(tags)}")
    return page.replace(tags[0], new)


def one_file_page(out, program):
    with open(os.path.join(out, program + ".html"), encoding="utf-8") as f:
        page = f.read()
    what = program + ".html"
    with open(os.path.join(out, program + ".wasm"), "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    # The page's loader takes these bytes instead of fetching the .wasm, which a page opened from
    # a file cannot do.
    binary = ("<script>window.FloxenWasmBinary = Uint8Array.from(atob('" + wasm +
              "'), (c) => c.charCodeAt(0));</script>\n")
    for script in ["lessons.js", "page.js", program + ".js"]:
        with open(os.path.join(out, script), encoding="utf-8") as f:
            text = f.read()
        inline = inline_script(text, script)
        if script == "lessons.js":
            inline = binary + inline
        page = replace_script(page, script, inline, what)
    with open(os.path.join(out, "favicon.svg"), "rb") as f:
        icon = "data:image/svg+xml;base64," + base64.b64encode(f.read()).decode()
    page = replace_once(page, 'href="favicon.svg"', f'href="{icon}"', what)
    # A page opened from a file installs no app; its other program is the other one-file page.
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "", what)
    other = [p for p in PROGRAMS if p != program][0]
    page = page.replace('href="index.html"', f'href="{other}-offline.html"')
    target = os.path.join(out, program + "-offline.html")
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(target + ".tmp", target)


def service_worker(out):
    names = []
    for root, _, files in os.walk(out):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), out)
            if rel == "sw.js" or rel.endswith("-offline.html") or rel.endswith(".tmp"):
                continue
            names.append(rel)
    names.sort()
    digest = hashlib.sha256()
    for rel in names:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(out, rel), "rb") as f:
            digest.update(f.read())
    path = os.path.join(out, "sw.js")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@SITE_VERSION@", digest.hexdigest()[:16])
    text = text.replace("@SITE_FILES@", json.dumps(["./"] + names))
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    for program in PROGRAMS:
        one_file_page(out, program)
    service_worker(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
