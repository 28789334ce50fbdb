#!/bin/bash
# The pace of the animations that the lessons make run alike on every adapter, on the program's
# clock (the headless backend's virtual clock, charged by the drawing-speed model), and the
# length of one pass of the light tutor's title. Prints each animation's time on VGA, EGA and
# CGA and its ratio to VGA.
#
# usage: bench/adapter_pace.sh [BUILD_DIR]   (default: build-bench, a release build with the
#        benchmarks, -DFLOXEN_BENCH=ON, made here)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/builddir.sh
source "$root/scripts/builddir.sh"
build=$(build_folder "${1:-$root/build-bench}" -DCMAKE_BUILD_TYPE=Release -DFLOXEN_BENCH=ON)
build_targets "$build" floxenli title_pass
light=$build/floxenli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

R='<Right>' E='<Enter>' SP='<Space>'
rep() { local s=''; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
TITLE='<wait:1000><Enter>'

# The time from the key read after the N-th page of a run to the next page (or key) event.
# $1 trace, $2 N (page events counted from the menu key), $3 "page" or "key" as the end.
after_page() {
    awk -v n="$2" -v until="$3" '
        $2 == "page" { pages++; if (pages == n) { armed = 1; next } }
        armed == 1 && $2 == "key" { start = $1; armed = 2; next }
        armed == 2 && $2 == "key" && until == "page" { next }
        armed == 2 && $2 == until && $1 > start { print $1 - start; exit }' "$1"
}

run() { # adapter keys -> trace path
    local t="$work/$1-$RANDOM.trace"
    "$light" --headless --adapter="$1" --keys="$TITLE$2" --trace="$t" >/dev/null 2>&1 || true
    printf '%s' "$t"
}

printf '%-44s %9s %9s %9s %9s %9s\n' "animation (ms of the program's clock)" vga ega cga ega/vga cga/vga
row() { # name values...
    local name=$1 v=$2 e=$3 c=$4
    awk -v n="$name" -v v="$v" -v e="$e" -v c="$c" \
        'BEGIN { printf "%-44s %9d %9d %9d %9.2f %9.2f\n", n, v, e, c, e / v, c / v }'
}

declare -A plate1 plate2 counter slide title
for a in vga ega cga; do
    t=$(run "$a" "A2$E$R$(rep "$R" 5)$E$SP$R$(rep "$R" 5)$E")
    plate1[$a]=$(after_page "$t" 2 page)
    plate2[$a]=$(after_page "$t" 4 page)
    t=$(run "$a" "A3$E$R$(rep "$R" 5)$E")
    counter[$a]=$(after_page "$t" 2 page)
    t=$(run "$a" "A4${E}R$R$R$R")
    slide[$a]=$(after_page "$t" 3 key)
    title[$a]=$("$build/title_pass" "$a")
done
row "wave to the plate (wave lesson, page 2)" "${plate1[vga]}" "${plate1[ega]}" "${plate1[cga]}"
row "waves at an angle (wave lesson, page 4)" "${plate2[vga]}" "${plate2[ega]}" "${plate2[cga]}"
row "waves into the counter (counter run)" "${counter[vga]}" "${counter[ega]}" "${counter[cga]}"
row "photon packet slide (photon lesson)" "${slide[vga]}" "${slide[ega]}" "${slide[cga]}"
row "one pass of the light tutor's title" "${title[vga]}" "${title[ega]}" "${title[cga]}"
