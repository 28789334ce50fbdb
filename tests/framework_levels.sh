#!/bin/sh
# Holds the framework's order (HACKING.md, "The framework's order"): a file of framework/ calls
# and includes only files of its own level or below, and the files of one level never reach
# each other in a circle, so that nothing reaches a higher level through others either.
#   framework_levels.sh LEVELS ARCHIVE FRAMEWORK_DIR
# LEVELS has a line "NUMBER NAME FILE" for each file (written by CMakeLists.txt from its lists),
# ARCHIVE is the built libframework.a: the calls are read from its objects' symbols.
set -eu
levels=$1
archive=$2
dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file of the folder has a level: a new file is placed on purpose.
status=0
for f in "$dir"/*.h "$dir"/*.cpp; do
    name=${f##*/}
    if ! awk -v f="framework/$name" '$3 == f { found = 1 } END { exit !found }' "$levels"; then
        echo "framework/$name has no level: add it to one of the FRAMEWORK_LEVEL_* lists of CMakeLists.txt"
        status=1
    fi
done

# The edges: "FROM TO WHAT" (files by stem, graph.h and graph.cpp being the unit graph).
for f in "$dir"/*.h "$dir"/*.cpp; do
    name=${f##*/}
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f" |
        while read -r inc; do
            echo "${name%.*}	${inc##*/}	includes ${inc}	framework/$name"
        done
done >"$work/edges"
# The symbols each object defines and uses (demangled, for the messages).
(cd "$(dirname "$archive")" && nm -A -C "$(basename "$archive")") >"$work/symbols" 2>/dev/null
awk -F'\t' -v work="$work" '
    FILENAME == ARGV[1] { next }
    {
        line = $0
        i = index(line, ":"); line = substr(line, i + 1)
        i = index(line, ":"); member = substr(line, 1, i - 1); line = substr(line, i + 1)
        sub(/^[0-9a-fA-F]* */, "", line)
        type = substr(line, 1, 1); sym = substr(line, 3)
        sub(/\.o$/, "", member); stem = member; sub(/\.[^.]*$/, "", stem)
        if (type == "U") { uses[++n] = stem; used[n] = sym; src[n] = member }
        else if (type ~ /[TDBRVWui]/) definers[sym] = definers[sym] " " member
    }
    END {
        for (k = 1; k <= n; ++k) {
            if (!(used[k] in definers)) continue
            m = split(definers[used[k]], d, " ")
            for (j = 1; j <= m; ++j)
                if (d[j] != src[k]) printf "%s\t%s\tcalls %s, defined in framework/%s,\tframework/%s\n", uses[k], d[j], used[k], d[j], src[k]
        }
    }' /dev/null "$work/symbols" >>"$work/edges"

# Each edge against the levels; then the edges within a level, searched for a circle.
awk -F'\t' '
    FILENAME == ARGV[1] {
        split($0, p, " "); stem = p[3]; sub(/^.*\//, "", stem); sub(/\.[^.]*$/, "", stem)
        level[stem] = p[1]; levelName[stem] = p[2]; next
    }
    {
        from = $1; to = $2; sub(/\.[^.]*$/, "", to)
        if (!(from in level)) next
        if (!(to in level)) {
            if ($3 ~ /^includes/ && $3 ~ /\//) { printf "%s (level %d, %s) %s: a file of another layer\n", $4, level[from], levelName[from], $3; bad = 1 }
            next
        }
        if (level[to] > level[from]) {
            printf "%s (level %d, %s) %s of level %d (%s)\n", $4, level[from], levelName[from], $3, level[to], levelName[to]
            bad = 1
        } else if (level[to] == level[from] && from != to) {
            key = from SUBSEP to
            if (!(key in edge)) { edge[key] = $4 " " $3; out[from] = out[from] " " to }
        }
    }
    function visit(u, depth,    n, i, j, v, t, circle) {
        state[u] = 1
        stack[depth] = u
        n = split(out[u], t, " ")
        for (i = 1; i <= n; ++i) {
            v = t[i]
            if (state[v] == 1 && !found) {
                for (j = depth; stack[j] != v; --j) {}
                circle = v
                for (++j; j <= depth; ++j) circle = circle " -> " stack[j]
                printf "a circle within level %d (%s): %s -> %s (%s)\n", level[u], levelName[u], circle, v, edge[u SUBSEP v]
                found = 1
            } else if (!state[v]) visit(v, depth + 1)
        }
        state[u] = 2
    }
    END {
        for (u in out) if (!state[u]) visit(u, 1)
        exit bad || found
    }' "$levels" "$work/edges" || status=1
exit $status
