#!/usr/bin/env bash
# The suite's lint, clean: eslint's recommended rules over the page's scripts (javascript),
# ShellCheck at warning level over every shell script of the repository (shell), and pyflakes
# over the Python of the tests, benchmarks and scripts (python). Skipped (77) only where the tool
# is not installed (scripts/deps.sh --tests installs them).
# usage: lint.sh javascript|shell|python
set -u
cd "$(dirname "$0")/.." || exit 1
case "${1:-}" in
  javascript)
    eslint=tools/lint/node_modules/.bin/eslint
    [ -x "$eslint" ] || { echo "skipped: eslint is not installed (scripts/deps.sh --tests installs it)"; exit 77; }
    exec "$eslint" --config tools/lint/eslint.config.js --max-warnings 0 web tools/lint/eslint.config.js
    ;;
  shell)
    command -v shellcheck >/dev/null ||
      { echo "skipped: shellcheck is not installed (scripts/deps.sh --tests installs it)"; exit 77; }
    # Every shell script: the files named *.sh and those whose first line runs a shell, outside
    # the build folders.
    scripts=()
    while IFS= read -r -d '' f; do
      first=""
      IFS= read -r first <"$f" 2>/dev/null
      case "$f" in
        *.sh) scripts+=("$f") ;;
        *) [[ "$first" =~ ^#!.*[/\ ](ba|da)?sh$ ]] && scripts+=("$f") ;;
      esac
    done < <(find . -type d \( -name .git -o -name 'build*' -o -name node_modules -o -name out \) \
               -prune -o -type f -print0 | sort -z)
    [ ${#scripts[@]} -gt 10 ] || { echo "FAIL: found only ${#scripts[@]} shell scripts: ${scripts[*]}"; exit 1; }
    echo "shellcheck: ${#scripts[@]} scripts: ${scripts[*]}"
    # -x: the scripts' sourced files are read too (their directives say where they are).
    exec shellcheck -x -S warning "${scripts[@]}"
    ;;
  python)
    # Debian's pyflakes is for Debian's Python, which may not be the first python3 on PATH.
    /usr/bin/python3 -c 'import pyflakes' 2>/dev/null ||
      { echo "skipped: python3-pyflakes is not installed (scripts/deps.sh --tests installs it)"; exit 77; }
    exec /usr/bin/python3 -m pyflakes tests/*.py bench/*.py scripts/*.py
    ;;
  *) echo "usage: lint.sh javascript|shell|python" >&2; exit 2 ;;
esac
