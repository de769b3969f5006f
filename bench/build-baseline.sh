#!/usr/bin/env bash
# Builds the computer player of an earlier commit as an engine (bench/engine.cpp) that the
# strength ladder and the self-play benchmark play against today's:
#
#   bench/build-baseline.sh REF [DIR]
#
# REF is a tag, branch or commit; DIR defaults to build/baselines/<hash> in this checkout. The
# commit is checked out as a git worktree in DIR/source, built in DIR/build with the default
# preset's optimisation (-O2), and the engine is left at DIR/engine, whose path is the last line
# printed. A commit that has bench/engine.cpp builds its own engine target; an older one gets
# today's bench/engine.cpp, compiled against that commit's rules and computer player alone.
# That works for every commit since the strengths came in with Agent::choose and their
# settings (95f2e78, 2026-12-16, some 300 commits back: built there, at HEAD~150, HEAD~100
# and HEAD~5 of 235190f, and each answered turns); the commit before it has no strengths.
# Run it again to rebuild; remove a baseline with
#   git worktree remove --force DIR/source && rm -rf DIR
# Jobs: JOBS (8). Run it under taskset like any build: taskset -c 4-14 bench/build-baseline.sh REF
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    sed -n '2,18s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")/.." && pwd)
hash=$(git -C "$here" rev-parse --verify --short=10 "$1^{commit}")
dir=${2:-$here/build/baselines/$hash}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
source=$dir/source
build=$dir/build
jobs=${JOBS:-8}

# 1. The commit's own tree, beside this one: a worktree at REF, detached.
if [[ -e $source ]]; then
    if [[ $(git -C "$source" rev-parse --short=10 HEAD) != "$hash" ]]; then
        echo "$source holds another commit; remove it first" >&2
        exit 1
    fi
else
    git -C "$here" worktree add --detach "$source" "$hash" >&2
fi

# 2. Its libraries, as the default preset builds them, without tests.
own_engine=false
[[ -f $source/bench/engine.cpp ]] && git -C "$source" ls-files --error-unmatch bench/engine.cpp \
    >/dev/null 2>&1 && own_engine=true
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DNINEMEN_BUILD_TESTS=OFF \
    -DNINEMEN_BUILD_BENCH=$($own_engine && echo ON || echo OFF) >&2

# 3. The engine: the commit's own target, or today's source against the commit's libraries.
if $own_engine; then
    cmake --build "$build" --target ninemen_engine -j"$jobs" >&2
    cp "$build/bench/ninemen_engine" "$dir/engine"
else
    cmake --build "$build" --target ninemen_ai -j"$jobs" >&2
    cp "$here/bench/engine.cpp" "$source/bench/engine.cpp"
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    mapfile -t libraries < <(find "$build/src" -name 'libninemen_*.a')
    "$compiler" -std=c++20 -O2 -g1 -DNDEBUG -I"$source/src" "$source/bench/engine.cpp" \
        -Wl,--start-group "${libraries[@]}" -Wl,--end-group -pthread -o "$dir/engine"
fi
echo "$dir/engine"
