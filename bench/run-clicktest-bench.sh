#!/bin/sh
# Runs the row scan of `nubrik --clicktest` three times, each in a fresh temporary home, and
# prints the wall time of each run and the slowest. Goal: under 25 s a run.
# Usage: bench/run-clicktest-bench.sh [path to nubrik, default build/bin/nubrik]
# Offscreen unless QT_QPA_PLATFORM says otherwise (e.g. xcb under xvfb-run).
set -eu
nubrik=${1:-build/bin/nubrik}
[ -x "$nubrik" ] || { echo "$nubrik fehlt – erst bauen (make build)." >&2; exit 2; }
slowest=0
for run in 1 2 3; do
    home=$(mktemp -d)
    start=$(date +%s%N)
    status=0
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
        "$nubrik" --clicktest "$home/scan" 2> "$home/errors.txt" || status=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "Lauf $run: $ms ms, Status $status, $(($(wc -l < "$home/scan/klicks.txt") - 1)) Klicks"
    if [ "$ms" -gt "$slowest" ]; then slowest=$ms; fi
    rm -rf "$home"
done
echo "langsamster Lauf: $slowest ms (Ziel: unter 25000 ms)"
