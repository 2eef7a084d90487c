#!/bin/sh
# Hook server against a minimal C server, both measured with wrk (Debian package "wrk") in
# the same run: 16 clients, 2 KB bodies, one connection per request. Prints requests per
# second and p99 latency of each and Nubrik's share of the minimal server's throughput.
# Goals for Nubrik: at least the minimal server's throughput, p99 under 2 ms. Run from the
# source tree:  bench/run-wrk-bench.sh [seconds, default 10]
# NUBRIK_NO_BUILD=1 uses the build as it is (bench/run-all.sh).
set -eu
seconds=${1:-10}
build=${BUILD_DIR:-build-bench}
# Below 32768: ports in the range Linux hands out to outgoing connections (32768-60999)
# are sometimes still held by the connections of earlier wrk runs.
port=${NUBRIK2_PORT:-31824}
minimal_port=$((port + 1))
if [ "${NUBRIK_NO_BUILD:-0}" != 1 ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIK_BENCH=ON >/dev/null
    cmake --build "$build" --target nubrik minimal-hook-server >/dev/null
fi

HOME=$(mktemp -d)
export HOME NUBRIK2_PORT=$port QT_QPA_PLATFORM=offscreen
export NUBRIK_BENCH_TOKEN_FILE="$HOME/.nubrik2/token"
trap 'kill $nubrik $minimal 2>/dev/null || true; rm -rf "$HOME"' EXIT

"$build/bin/nubrik" & nubrik=$!
"$build/bin/minimal-hook-server" "$minimal_port" & minimal=$!
for _ in $(seq 50); do
    curl -s "http://127.0.0.1:$port/ping" >/dev/null && break
    sleep 0.1
done

# Prints "<requests/s> <p99 in ms>" for one wrk run.
measure() {
    wrk -t4 -c16 -d"${seconds}s" --latency -s bench/hook-post.lua "http://127.0.0.1:$1/hook" | awk '
        /^ +99%/ { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else { sub(/s$/, "", v); v *= 1000 } p99 = v }
        /^Requests\/sec:/ { rps = $2 }
        / Non-2xx/ { bad = $NF }
        END { printf "%d %.3f %d\n", rps, p99, bad }'
}

set -- $(measure "$port")
nubrik_rps=$1 nubrik_p99=$2 nubrik_bad=$3
set -- $(measure "$minimal_port")
minimal_rps=$1 minimal_p99=$2
echo "nubrik:  $nubrik_rps requests/s, $nubrik_bad answers not 200; minimal: $minimal_rps requests/s, p99 $minimal_p99 ms"
echo "nubrik p99 at 16 clients: $nubrik_p99 ms (goal under 2 ms)"
awk -v a="$nubrik_rps" -v b="$minimal_rps" 'BEGIN { printf "nubrik / minimal throughput: %.2f (goal at least 1.0)\n", a / b }'
