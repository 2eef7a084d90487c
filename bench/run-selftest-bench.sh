#!/bin/sh
# Runs `nubrik --selftest` three times, each in a fresh temporary home, and prints the wall
# time of each run and the slowest. Goal: under 30 s a run (without the browser checks).
# Usage: bench/run-selftest-bench.sh [path to nubrik, default build/bin/nubrik]
set -eu
nubrik=${1:-build/bin/nubrik}
[ -x "$nubrik" ] || { echo "$nubrik fehlt – erst bauen (make build)." >&2; exit 2; }
slowest=0
for run in 1 2 3; do
    home=$(mktemp -d)
    start=$(date +%s%N)
    status=0
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home" QT_QPA_PLATFORM=offscreen "$nubrik" --selftest > "$home/out.txt" || status=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "Lauf $run: $ms ms, Status $status, $(tail -n 1 "$home/out.txt")"
    if [ "$ms" -gt "$slowest" ]; then slowest=$ms; fi
    rm -rf "$home"
done
echo "langsamster Lauf: $slowest ms (Ziel: unter 30000 ms)"
