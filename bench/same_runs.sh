#!/usr/bin/env bash
# Records a table of headless runs (every lesson link of both programs, and the title, on VGA,
# EGA and CGA, each with fixed walks and seeded random keys) with every observer on, into OUT:
# a refactor is pure when two builds' folders are equal byte for byte.
#
# usage: bench/same_runs.sh BUILD OUT [JOBS]     (BUILD holds floxenli and floxenma)
#        diff -r OUT_BEFORE OUT_AFTER
set -eu
build=$(realpath "$1")
out=$2
jobs=${3:-6}
mkdir -p "$out"
out=$(realpath "$out")

# A seeded stream of COUNT keys from the keys the lessons take, a random wait before some and a
# snapshot every 20th: keys SEED COUNT
keys() {
    RANDOM=$1
    local pool=('<Enter>' '<Enter>' '<Enter>' '<Space>' '<Space>' '<Right>' '<Right>' '<Left>'
        '<Up>' '<Down>' '<Esc>' '<Backspace>' R r C c D Y N y n 1 2 3 4 5 6 7 8 9 A B T G L S M)
    local s="" i
    for ((i = 1; i <= $2; i++)); do
        ((RANDOM % 3 == 0)) && s+="<wait:$((RANDOM % 4000))>"
        s+=${pool[RANDOM % ${#pool[@]}]}
        ((i % 20 == 0)) && s+="<shot:k$i>"
    done
    printf '%s' "$s"
}

# A walk that answers every wait with Enter, then Space, then the arrows: walk KEY COUNT
walk() {
    local s="" i
    for ((i = 1; i <= $2; i++)); do
        s+="<wait:1200>$1"
        ((i % 10 == 0)) && s+="<shot:w$i>"
    done
    printf '%s' "$s"
}

lessons() { "$build/$1" --help | sed -n '/^Lessons/,/^Keys/p' | awk '/^  [a-z]/ {print $1}'; }

jobs_file=$out/.jobs
: >"$jobs_file"
for program in floxenli floxenma; do
    for lesson in title $(lessons "$program"); do
        for adapter in vga ega cga; do
            for script in enter space arrows equations tutorials game seed1 seed2 seed3; do
                echo "$program $lesson $adapter $script" >>"$jobs_file"
            done
        done
    done
done

run_one() {
    local program=$1 lesson=$2 adapter=$3 script=$4
    local dir=$out/$program/$lesson/$adapter/$script keys
    case $script in
    enter) keys=$(walk '<Enter>' 300) ;;
    space) keys="<wait:1000><Enter>$(walk '<Space>' 300)" ;;
    arrows) keys="<wait:1000><Enter>$(walk '<Right><Right><Enter><Left><Up><Space>' 40)" ;;
    equations) # the time-dilation lesson's moves of the equations
        keys="<wait:1000><Enter>D$(walk '<Right>' 11)<Space>$(walk '<Left>' 11)$(walk '<Right>' 39)"
        keys+="$(walk '<Left>' 30)<Enter><Space><Enter>$(walk '<Right>' 19)<Space>$(walk '<Right>' 31)"
        keys+="<Enter>$(walk '<Left>' 90)<Enter>$(walk '<Space>' 10)$(walk '<Enter>' 30)" ;;
    tutorials) # the sphere-mass tutorials' keys, each search stopped by the key after it
        local go='<wait:1><Enter>' omega xi lambda kaon muon
        omega="<Space><Enter><Space><Enter>$go<Enter>"
        xi="<Enter>$go<Enter>"
        lambda="$xi<Space>$go<Enter><Enter>$go<Enter><Space>$go<Enter><Enter><Space>"
        kaon="<Enter><Enter>$go<Enter>"
        muon="<Enter><Enter>$go<Enter><Enter>"
        keys="$omega$xi$xi$lambda$xi$xi$kaon$muon"
        [[ $lesson == title ]] && keys="<Enter><Enter>T$keys"
        keys+="N$(walk '<Enter>' 40)" ;;
    game) # marks two spheres, has the sphere between them found, and repeats the game
        local down up
        down=$(walk '<Down>' 10) up=$(walk '<Up>' 20)
        keys="<Enter>$down<wait:1><Enter>YY$up<wait:1><Enter>YN<Enter>r<Enter>Y<Enter>$down"
        keys+="<wait:1><Enter>YY<wait:1><Enter>YN<Enter>N$(walk '<Enter>' 20)"
        [[ $lesson == title ]] && keys="<Enter><Enter>G$keys" ;;
    seed*) keys=$(keys "${script#seed}${#lesson}" 600) ;;
    esac
    mkdir -p "$dir/shots" "$dir/cwd"
    printf '%s' "$keys" >"$dir/keys.txt"
    local link=()
    [[ $lesson == title ]] || link=("--lesson=$lesson")
    # The lepton lesson writes its file into the current directory: run twice, drawn then loaded.
    for pass in 1 2; do
        (cd "$dir/cwd" && timeout 300 "$build/$program" --headless "--adapter=$adapter" "${link[@]}" \
            "--keys-file=$dir/keys.txt" "--trace=$dir/trace$pass.txt" "--record=$dir/rec$pass.gif" \
            "--transcript=$dir/transcript$pass.txt" "--shots=$dir/shots" >"$dir/out$pass.txt" \
            2>&1; echo "exit $?" >>"$dir/out$pass.txt")
        [[ $lesson == lepton || $lesson == title ]] || break
    done
}
export -f run_one keys walk
export build out
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ <"$jobs_file"
rm "$jobs_file"
echo "$(find "$out" -name 'trace*.txt' | wc -l) runs in $out"
