# One table row per output line of a benchmark that names its goal ("goal", "Ziel", "limit"):
# the measured figure, the goal, and the verdict. The figure is the median where the line gives
# one before its goal ("median 0.57 ms", "median / worst 0.57 / 3.1 ms"), else the last number
# before the goal. A line that says so itself ("ok", "TOO SLOW", "erreicht", "verfehlt") is taken
# at its word; otherwise the figure is compared with the goal's number: a lower bound after "≥",
# ">=" or "at least", else an upper one, the number after "at most" or "höchstens" where the goal
# names one ("about 6 s, at most 7 s"), and zero for "none". Without any such line the exit
# status decides.
# Variables: name (the program), rc (its exit status).

function number(text) {
    if (match(text, /[0-9]+([.,][0-9]+)?/)) {
        value = substr(text, RSTART, RLENGTH)
        gsub(",", ".", value)
        return value + 0
    }
    return ""
}

function lastNumber(text,    found) {
    found = ""
    while (match(text, /[0-9]+([.][0-9]+)?/)) {
        found = substr(text, RSTART, RLENGTH) + 0
        text = substr(text, RSTART + RLENGTH)
    }
    return found
}

# The median before the goal: the number right after "median", or the first of a "median / …"
# pair of figures; nothing when the line gives none.
function medianOf(text) {
    if (match(text, /[Mm]edian\)?:? +[0-9]/)) return number(substr(text, RSTART))
    if (text ~ /[Mm]edian \// && match(text, /[0-9]+([.][0-9]+)? \/ [0-9]/)) return number(substr(text, RSTART))
    return ""
}

function figureOf(text,    median) {
    median = medianOf(text)
    return median != "" ? median : lastNumber(text)
}

function limitOf(goal) {
    if (match(goal, /(at most|höchstens)[^0-9]*[0-9]/)) return number(substr(goal, RSTART))
    if (goal ~ /: (none|keine)$/) return 0
    return number(goal)
}

function judge(line, figure, goal,    bound, limit) {
    if (line ~ /TOO SLOW|verfehlt|MISSED|missed/) return "verfehlt"
    if (line ~ /[ (]ok\)?$|erreicht|[ (]met\)?$/) return "erreicht"
    if (figure == "") return "?"
    bound = goal ~ /(≥|>=|at least|mindestens)/ ? "lower" : "upper"
    limit = limitOf(goal)
    if (limit == "") return "?"
    if (bound == "upper") return figure <= limit ? "erreicht" : "verfehlt"
    return figure >= limit ? "erreicht" : "verfehlt"
}

function cut(text, width) {
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    return length(text) > width ? substr(text, 1, width - 1) "…" : text
}

# The preview benchmark's one line on what a closed preview leaves: three figures, three goals.
/^after the last preview closed: / {
    split($0, figure, /[^-+0-9.]+/)
    rows++
    printf "%-26s | %-70s | %-34s | %s\n", name, cut($0, 70), "+40 MB RSS, +30 MB PSS, 0 Prozesse",
        figure[2] <= 40 && figure[3] <= 30 && figure[4] == 0 ? "erreicht" : "verfehlt"
    next
}

{
    at = match($0, /[(]?(goals?|Ziele?|limit)[: ]/)
    if (!at) { last = $0; next }
    before = substr($0, 1, at - 1)
    goal = substr($0, at)
    gsub(/^\(|\)$/, "", goal)
    sub(/\).*$/, "", goal)
    rows++
    printf "%-26s | %-70s | %-34s | %s\n", name, cut(before, 70), cut(goal, 34), judge($0, figureOf(before), goal)
}

END {
    if (!rows)
        printf "%-26s | %-70s | %-34s | %s\n", name, cut(last, 70), "(Exit-Status)", rc == 0 ? "erreicht" : rc == 127 ? "nicht gebaut" : "verfehlt (" rc ")"
}
