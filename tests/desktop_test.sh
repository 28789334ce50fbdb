#!/usr/bin/env bash
# The programs as a desktop installs and starts them.
#   desktop_test.sh install CMAKE BUILD_DIR VERSION CONTRACT
#     installs into a temporary prefix and checks every file put there: the programs, the menu
#     entries (desktop-file-validate), the icons, the manual pages (man -l), the metainfo
#     (appstreamcli validate); --help names every option of the harness's contract
#     (docs/harness.md), --version gives the project's version, a bad option points to --help.
#   desktop_test.sh cache FLOXENMA
#     where the lepton lesson's image cache file goes: the current directory from a shell in a
#     folder; the user's cache folder when started in the home folder, as the menu starts it.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# check WHAT EXPECTED SEEN
check() {
  [ "$2" = "$3" ] || fail "$1: expected '$2', saw '$3'"
}
need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# Width and height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}

install_checks() {
  local cmake=$1 build=$2 version=$3 contract=$4
  local media
  media=$(dirname "$contract")/media
  need desktop-file-validate appstreamcli man
  local prefix=$work/prefix
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { fail "cmake --install into $prefix failed:"; tail -5 "$work/install.log"; return; }
  # The options the harness contract lists, one per item of its option list.
  local contract_options
  contract_options=$(grep -o '^- `--[a-z-]*' "$contract" | sed 's/^- `//' | sort -u)
  [ -n "$contract_options" ] || fail "no options found in $contract"

  grep -q "Hershey" "$prefix/share/doc/floxen/copyright" 2>/dev/null ||
    fail "no font acknowledgements in $prefix/share/doc/floxen/copyright"
  for program in floxenli floxenma; do
    local bin=$prefix/bin/$program
    [ -x "$bin" ] || { fail "$bin is not installed as a program"; continue; }

    local entry=$prefix/share/applications/$program.desktop
    if [ ! -f "$entry" ]; then
      fail "no menu entry $entry"
    else
      desktop-file-validate "$entry" >"$work/dfv.txt" 2>&1 ||
        fail "desktop-file-validate $entry: $(grep -v ': hint:' "$work/dfv.txt")"
      check "$entry Categories" "Categories=Education;Science;Physics;" \
        "$(grep '^Categories=' "$entry")"
      check "$entry Exec (a program in bin/)" "$program" \
        "$(sed -n '/^\[Desktop Entry\]/,/^\[Desktop Action/s/^Exec=//p' "$entry")"
      check "$entry action \"Continue where I left off\"" "$program --continue" \
        "$(sed -n '/^\[Desktop Action continue\]/,$s/^Exec=//p' "$entry")"
      check "$entry Icon" "$program" "$(sed -n 's/^Icon=//p' "$entry")"
    fi

    for size in 32 64 128 256; do
      local icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png
      if [ -f "$icon" ]; then
        check "size of $icon" "${size}x${size}" "$(png_size "$icon")"
      else
        fail "no icon $icon"
      fi
    done

    local page=$prefix/share/man/man6/$program.6.gz
    if [ ! -f "$page" ]; then
      fail "no manual page $page"
    else
      LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" ||
        fail "man -l $page failed: $(cat "$work/man.err")"
      [ -s "$work/man.err" ] && fail "man -l $page warned: $(head -3 "$work/man.err")"
      for section in NAME SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS"; do
        grep -q "^$section\$" "$work/man.txt" || fail "$page has no $section section"
      done
      for option in $contract_options --help --version; do
        grep -q -- "^ *$option" "$work/man.txt" || fail "$page does not describe $option"
      done
    fi

    local meta=$prefix/share/metainfo/org.floxen.$program.metainfo.xml
    if [ ! -f "$meta" ]; then
      fail "no metainfo $meta"
    else
      appstreamcli validate --no-net "$meta" >"$work/as.txt" 2>&1 ||
        fail "appstreamcli validate $meta: $(cat "$work/as.txt")"
      grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$meta" ||
        fail "$meta does not launch $program.desktop"
      grep -q "<release version=\"$version\"" "$meta" || fail "$meta has no release $version"
      # Each screenshot is a picture of docs/media, the folder published at its address.
      local shots
      shots=$(grep -o '/[a-z-]*\.png</image>' "$meta" | sed 's|^/||; s|</image>$||')
      [ -n "$shots" ] || fail "$meta shows no screenshot"
      for shot in $shots; do
        [ -f "$media/$shot" ] || fail "$meta: screenshot $shot is not in $media"
      done
    fi

    # --help: on standard output, exit 0, every option of the contract on a line of its own.
    "$bin" --help >"$work/help.txt" 2>"$work/help.err"
    check "$program --help exit code" 0 $?
    check "$program --help standard error" "" "$(cat "$work/help.err")"
    for option in $contract_options --help --version; do
      grep -q -- "^  $option" "$work/help.txt" || fail "$program --help does not list $option"
    done
    for key in F9 F10 F11 F12 Ctrl+C; do
      grep -q -- "^  $key" "$work/help.txt" || fail "$program --help does not list the key $key"
    done
    if [ "$program" = floxenma ]; then
      # shellcheck disable=SC2088 # the help names the folder as a person types it, ~ and all
      grep -q '^  FLOXENFILE.BIN ' "$work/help.txt" && grep -q 'XDG_CACHE_HOME' "$work/help.txt" &&
        grep -q '~/.cache/floxen' "$work/help.txt" ||
        fail "$program --help does not say where FLOXENFILE.BIN goes"
    fi
    local wide
    wide=$(awk 'length > 79' "$work/help.txt" | head -1)
    check "$program --help lines of at most 79 characters" "" "$wide"

    # --version, whatever comes with it; the answer and nothing else.
    check "$program --version" "$program $version" "$("$bin" --version 2>&1)"
    check "$program --headless --version" "$program $version" \
      "$("$bin" --headless --keys=Q --version 2>&1)"

    # A bad option: one line on standard error naming it and --help, exit 2.
    "$bin" --colour=red >"$work/bad.out" 2>"$work/bad.err"
    check "$program --colour=red exit code" 2 $?
    check "$program --colour=red standard output" "" "$(cat "$work/bad.out")"
    check "$program --colour=red lines on standard error" 1 "$(wc -l <"$work/bad.err")"
    grep -q -- "--colour=red.*try --help" "$work/bad.err" ||
      fail "$program --colour=red: expected the option and 'try --help', saw '$(cat "$work/bad.err")'"
  done
}

cache_checks() {
  local bin
  bin=$(realpath "$1")
  # Through the lepton lesson until the model has been stopped, after the file was written.
  keys='<Enter> <Enter> L <Enter> <Enter> <wait:1> <Enter>'
  local home=$work/home
  mkdir -p "$home" "$work/xdg" "$work/folder"
  # run WHERE ENV... : runs the lesson in WHERE with HOME set; exit 3 is the end of the keys.
  run() {
    local where=$1
    shift
    (cd "$where" && env "$@" HOME="$home" "$bin" --headless --keys="$keys" >"$work/out.txt" 2>"$work/err.txt")
    local code=$?
    [ "$code" = 3 ] || fail "run in $where ($*): expected exit 3 (end of keys), saw $code: $(cat "$work/err.txt")"
  }
  # files_in DIR: the files under DIR, relative to it.
  files_in() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }

  # From a shell in a folder: the current directory, whatever the cache folder settings.
  run "$work/folder" XDG_CACHE_HOME="$work/xdg"
  check "files in a shell's folder" "./FLOXENFILE.BIN " "$(files_in "$work/folder")"
  check "files in XDG_CACHE_HOME after a run elsewhere" "" "$(files_in "$work/xdg")"
  check "files in the home after a run elsewhere" "" "$(files_in "$home")"

  # Started in the home folder: $XDG_CACHE_HOME/floxen, made private.
  run "$home" XDG_CACHE_HOME="$work/xdg"
  check "files in XDG_CACHE_HOME" "./floxen/FLOXENFILE.BIN " "$(files_in "$work/xdg")"
  check "mode of the cache folder" 700 "$(stat -c %a "$work/xdg/floxen" 2>&1)"
  check "files in the home" "" "$(files_in "$home")"
  # A second run finds the file there and only reads it (and plays the model at once, until
  # the key that stops it).
  touch -c -d '2000-01-01' "$work/xdg/floxen/FLOXENFILE.BIN"
  keys='<Enter> <Enter> L <Enter> <wait:1> <Enter>' run "$home" XDG_CACHE_HOME="$work/xdg"
  check "the cache file left as it was" 2000 "$(date -r "$work/xdg/floxen/FLOXENFILE.BIN" +%Y 2>&1)"

  # Without XDG_CACHE_HOME, or with a relative one (to be ignored): ~/.cache/floxen.
  for setting in "-u XDG_CACHE_HOME" "XDG_CACHE_HOME=relative"; do
    rm -rf "$home" && mkdir "$home"
    run "$home" $setting
    check "files in the home with $setting" "./.cache/floxen/FLOXENFILE.BIN " "$(files_in "$home")"
  done

  # A link or a file planted where the cache folder goes is not followed or replaced: one line,
  # and the lesson keeps its file in the current directory.
  for planted in link file; do
    rm -rf "$home" "$work/xdg" "$work/elsewhere" && mkdir -p "$home" "$work/xdg" "$work/elsewhere"
    if [ $planted = link ]; then
      ln -s "$work/elsewhere" "$work/xdg/floxen"
    else
      echo keep >"$work/xdg/floxen"
    fi
    run "$home" XDG_CACHE_HOME="$work/xdg"
    check "files where the planted $planted points" "" "$(files_in "$work/elsewhere")"
    [ $planted = file ] && check "the planted file" keep "$(cat "$work/xdg/floxen")"
    check "files in the home beside a planted $planted" "./FLOXENFILE.BIN " "$(files_in "$home")"
    check "lines on standard error for a planted $planted" 1 "$(wc -l <"$work/err.txt")"
    grep -q "$work/xdg/floxen" "$work/err.txt" ||
      fail "a planted $planted: expected a line naming it, saw '$(cat "$work/err.txt")'"
  done
}

case "${1:-}" in
install) install_checks "$2" "$3" "$4" "$5" ;;
cache) cache_checks "$2" ;;
*) echo "usage: desktop_test.sh install CMAKE BUILD VERSION CONTRACT | cache FLOXENMA"; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
