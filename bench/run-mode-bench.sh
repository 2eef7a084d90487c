#!/bin/sh
# Runs one diagnostic mode of `nubrik` three times, each in a fresh temporary home
# (and TMPDIR), and prints the wall time, exit status and last output line of each run and the
# slowest run against the goal. "@HOME@" in an argument stands for that run's home.
# Offscreen unless QT_QPA_PLATFORM names another platform (e.g. xcb under xvfb-run).
# Usage: bench/run-mode-bench.sh <goal in ms> <arguments of nubrik …>
#   NUBRIK=<path> picks the executable (default build/bin/nubrik).
set -eu
[ $# -ge 2 ] || { echo "Aufruf: bench/run-mode-bench.sh <Ziel in ms> <Argumente …>" >&2; exit 2; }
goal=$1
shift
nubrik=${NUBRIK:-build/bin/nubrik}
[ -x "$nubrik" ] || { echo "$nubrik fehlt – erst bauen (make build)." >&2; exit 2; }

# One run in `home` with the arguments after it, "@HOME@" replaced.
run_in() {
    home=$1
    shift
    for argument do
        shift
        set -- "$@" "$(printf '%s' "$argument" | sed "s|@HOME@|$home|g")"
    done
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$nubrik" "$@" > "$home/out.txt" 2> "$home/err.txt"
}

slowest=0
for run in 1 2 3; do
    home=$(mktemp -d)
    start=$(date +%s%N)
    status=0
    run_in "$home" "$@" || status=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "Lauf $run: $ms ms, Status $status, $(tail -n 1 "$home/out.txt")"
    if [ "$ms" -gt "$slowest" ]; then slowest=$ms; fi
    rm -rf "$home"
done
echo "langsamster Lauf: $slowest ms (Ziel: unter $goal ms)"
