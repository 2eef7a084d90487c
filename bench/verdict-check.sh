#!/bin/sh
# Checks the verdicts bench/verdict.awk gives benchmark lines: each case is an exit status, the
# expected verdict and the benchmark's output line. Run from anywhere; exit status 1 on a wrong one.
set -u
cd "$(dirname "$0")/.."
failed=0
check() {
    rc=$1 expected=$2 line=$3
    verdict=$(printf '%s\n' "$line" | awk -v name=probe -v rc="$rc" -f bench/verdict.awk | sed 's/.* | //')
    if [ "$verdict" != "$expected" ]; then
        printf 'falsches Urteil „%s“ statt „%s“ für: %s\n' "$verdict" "$expected" "$line"
        failed=1
    fi
}
check 0 erreicht 'one paint of the large size at 2x: median 0.570 ms, 99th percentile 1.900 ms, longest 6.200 ms (goal: at most 4 ms)'
check 0 verfehlt 'one paint of the large size at 2x: median 4.300 ms, 99th percentile 5.000 ms, longest 6.200 ms (goal: at most 4 ms)'
check 0 erreicht 'frame, median / worst of 200      0.400 / 1.800 ms  (goal 1 ms)'
check 0 verfehlt 'persona page, median / worst    140.0 / 150.0 ms  (goal: median 100 ms)'
check 0 erreicht '200 Karten neu zeichnen (Median): 3.20 ms (Ziel ≤ 16 ms)'
check 0 erreicht '5000 tasks, 8 clients: 800 adds, p95 12.0 ms (goal <= 50); median 80.0 ms, slowest 90.0 ms; 0 failed'
check 0 verfehlt 'longest main-thread stall 17 ms (goal <= 16)'
check 0 erreicht 'writing phase ended after 6.80 s (goal about 6 s, at most 7 s)'
check 0 verfehlt 'warnings while quitting with a preview open: 1 (goal: none)'
check 0 erreicht 'Antworten mit 40 Wörtern (12 Fragen, 3 Lücken, Stärke 71): 0.0500 ms je Paar (Ziel: höchstens 0.2 ms je Paar)'
check 0 verfehlt 'board of 5,000 tasks                                  3.0 ms (goal at most 50 ms) TOO SLOW'
check 0 erreicht 'Einrichtung erneut zeigen: 120.0 ms'
check 127 'nicht gebaut' 'nicht gebaut'
exit $failed
