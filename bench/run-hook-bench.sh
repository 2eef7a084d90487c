#!/bin/sh
# Hook server benchmark: builds with the benchmarks, starts nubrik in a temporary home
# and loads it at 1 and 16 clients, then repeats at 16 clients against the bench server
# with 50 permission requests kept waiting. Run from the source tree: bench/run-hook-bench.sh
set -eu
build=${BUILD_DIR:-build-bench}
port=${NUBRIK2_PORT:-48624}
requests=${REQUESTS:-50000}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIK_BENCH=ON >/dev/null
cmake --build "$build" --target nubrik nubrik-hook-load nubrik-hook-bench-server >/dev/null

HOME=$(mktemp -d)
export HOME NUBRIK2_PORT=$port QT_QPA_PLATFORM=offscreen
trap 'kill $server 2>/dev/null || true; rm -rf "$HOME"' EXIT

wait_for_ping() {
    for _ in $(seq 50); do
        curl -s "http://127.0.0.1:$port/ping" >/dev/null && return 0
        sleep 0.1
    done
    echo "Server antwortet nicht" >&2
    exit 1
}

"$build/bin/nubrik" & server=$!
wait_for_ping
echo "nubrik:"
"$build/bin/nubrik-hook-load" --port "$port" --clients 1 --requests "$requests"
"$build/bin/nubrik-hook-load" --port "$port" --clients 16 --requests "$requests"
kill $server; wait $server 2>/dev/null || true

"$build/bin/nubrik-hook-bench-server" & server=$!
wait_for_ping
echo "bench server (PermissionRequest waits):"
"$build/bin/nubrik-hook-load" --port "$port" --clients 16 --requests "$requests"
"$build/bin/nubrik-hook-load" --port "$port" --clients 16 --requests "$requests" --hold 50
