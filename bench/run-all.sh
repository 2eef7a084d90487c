#!/bin/sh
# Runs every benchmark once, each in a fresh temporary home, and prints one table: figure, goal
# and verdict. Builds nothing: build the benchmarks first (bench/README.md). Run from the source
# tree:  bench/run-all.sh [build folder, default build-bench]
# USAGE_TREE (default /tmp/usage-tree) is where bench_usage keeps its 1 GB of logs; CCUSAGE names
# ccusage executables to compare with. A program missing from the build is listed as such.
set -u
build=${1:-${BUILD_DIR:-build-bench}}
bin=$build/bin
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The arguments a program needs to measure what its README section describes.
arguments() {
    case $1 in
    bench_usage) echo "${USAGE_TREE:-/tmp/usage-tree} ${CCUSAGE:-}" ;;
    nubrik-runs-bench) echo live ;;
    esac
}

# Programs that are parts of another measurement, not one of their own.
helper() {
    case $1 in
    nubrik-hook-load | nubrik-hook-bench-server | minimal-hook-server) return 0 ;;
    esac
    return 1
}

# One program in a fresh home (and temporary folder), offscreen, with a time limit.
run_one() {
    name=$1
    shift
    home=$(mktemp -d)
    (cd "$home" && HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home TMPDIR=$home \
        QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 timeout "${LIMIT:-600}" "$@") \
        >"$logs/$name.out" 2>&1
    echo $? >"$logs/$name.rc"
    rm -rf "$home"
}

programs=$(sed -n 's/^nubrik_bench(\([^ ]*\) .*/\1/p' bench/CMakeLists.txt)
for name in $programs; do
    helper "$name" && continue
    if [ ! -x "$bin/$name" ]; then
        echo "nicht gebaut" >"$logs/$name.out"
        echo 127 >"$logs/$name.rc"
        continue
    fi
    printf '%s …\n' "$name" >&2
    # shellcheck disable=SC2046
    run_one "$name" "$PWD/$bin/$name" $(arguments "$name")
done
if command -v wrk >/dev/null && [ -x "$bin/minimal-hook-server" ]; then
    printf 'run-wrk-bench.sh …\n' >&2
    NUBRIK_NO_BUILD=1 BUILD_DIR=$build bench/run-wrk-bench.sh >"$logs/run-wrk-bench.out" 2>&1
    echo $? >"$logs/run-wrk-bench.rc"
fi

printf '%-26s | %-70s | %-34s | %s\n' Programm Messwert Ziel Urteil
for out in "$logs"/*.out; do
    name=$(basename "$out" .out)
    awk -v name="$name" -v rc="$(cat "$logs/$name.rc")" -f bench/verdict.awk "$out"
done
echo "Last: $(uptime)"
