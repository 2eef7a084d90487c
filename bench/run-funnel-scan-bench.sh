#!/bin/sh
# The scan script on the test funnel, six steps with the one sign-up, no video: the browser's
# start, the time per step, and the peak memory of node and its browser together (resident
# sizes of the process group summed, sampled every 0.2 s). Goals: start ≤ 5 s, ≤ 4 s per
# step, ≤ 1 GB. Run from the repository's root.
set -eu
out=$(mktemp -d)
node tests/fixtures/funnel-site/serve.mjs > "$out/site" &
site=$!
trap 'kill $site 2>/dev/null; rm -rf "$out"' EXIT
while [ ! -s "$out/site" ]; do sleep 0.1; done
base=$(head -1 "$out/site")

# Each progress line with the time it arrived.
cat > "$out/stamp" <<'STAMP'
while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done
STAMP
date +%s.%N > "$out/start"
MAILTM_BASE="${base}mailtm" setsid sh -c "node resources/funnel-scan/funnel-scan.mjs --url '$base' \
    --out '$out/scan' --max-steps 6 --no-video --optin --mailbox auto --mail-wait 20 --json-progress \
    | sh '$out/stamp' > '$out/progress'" &
group=$!
peak=0
while kill -0 $group 2>/dev/null; do
    rss=$(ps -o rss= -g $group 2>/dev/null | awk '{s+=$1} END {print s+0}')
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.2
done
awk -v start="$(cat "$out/start")" -v peak="$peak" '
    /"phase":"load"/ { load = $1 }
    /"event":"step"/ { steps++; last = $1 }
    END {
        printf "Browserstart: %.1f s\n", load - start
        if (steps) printf "Schritte: %d, je Schritt: %.1f s\n", steps, (last - load) / steps
        printf "Spitze Speicher (node und Browser): %d MB\n", peak / 1024
    }' "$out/progress"
