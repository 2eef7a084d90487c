#!/bin/sh
# The scan script on the test funnel, six steps with the one sign-up: the browser's start, the
# time per step, and the peak memory of node and its browser together (proportional set sizes
# of the whole process tree summed, so pages shared between the browser's processes count once;
# sampled every 0.2 s; the browser runs in a process group of its own). Without videos the goals are start ≤ 5 s, ≤ 4 s
# per step, ≤ 1 GB; with "video" as the argument each step also records its scroll videos
# ("auto", at most 5 s each) and the goals are ≤ 12 s per step, ≤ 1.5 GB. Run from the
# repository's root.
set -eu
videos="--no-video"
[ "${1:-}" = video ] && videos="--video-max 5"
out=$(mktemp -d)
node tests/fixtures/funnel-site/serve.mjs > "$out/site" &
site=$!
trap 'kill $site 2>/dev/null; rm -rf "$out"' EXIT
while [ ! -s "$out/site" ]; do sleep 0.1; done
base=$(head -1 "$out/site")

# Proportional set size in kilobytes of a process and all its descendants.
tree_pss() {
    for pid in $(ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2 }
        END {
            for (p in parent) {
                q = p
                while (q != root && (q in parent) && q > 1) q = parent[q]
                if (q == root) print p
            }
        }'); do
        cat "/proc/$pid/smaps_rollup" 2>/dev/null
    done | awk '/^Pss:/ { sum += $2 } END { print sum + 0 }'
}

# Each progress line with the time it arrived.
cat > "$out/stamp" <<'STAMP'
while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done
STAMP
date +%s.%N > "$out/start"
MAILTM_BASE="${base}mailtm" setsid sh -c "node resources/funnel-scan/funnel-scan.mjs --url '$base' \
    --out '$out/scan' --max-steps 6 $videos --optin --mailbox auto --mail-wait 20 --json-progress \
    | sh '$out/stamp' > '$out/progress'" &
group=$!
peak=0
while kill -0 $group 2>/dev/null; do
    rss=$(tree_pss $group)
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
[ "$videos" = "--no-video" ] || printf 'Videos: %s Dateien, %s\n' \
    "$(find "$out/scan/steps" -name 'video-*.*' | wc -l)" "$(du -sh "$out/scan/steps" | cut -f1)"
