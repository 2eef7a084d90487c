#!/bin/sh
# Hands one hook event of Claude Code (or of Codex, with "--agent codex") to Nubrik and prints
# Nubrik's answer. The event arrives as JSON on standard input and is passed on unchanged.
# When Nubrik is not running this prints nothing and succeeds, so the agent is never held up.

agent=claude
[ "$1" = --agent ] && [ "$2" = codex ] && agent=codex

# The body exactly as received (the x keeps trailing line feeds from being cut off).
body=$(cat; printf x)
body=${body%x}

# Sets token and port; without the shared part (an old install) there is nothing to do.
env_script="$(dirname "$(readlink -f "$0")")/nubrik-env.sh"
[ -r "$env_script" ] || exit 0
# shellcheck source=nubrik-env.sh
. "$env_script"
[ -n "$token" ] || exit 0
# Another user listening on the port gets nothing; for the agent that is as if Nubrik were down.
listener_is_ours || exit 0

# The agent's terminal: the first of the parent processes that has one.
tty=
pid=$PPID
hops=0
while [ "$hops" -lt 4 ] && [ -n "$pid" ] && [ "$pid" -gt 1 ] 2>/dev/null; do
    name=$(ps -o tty= -p "$pid" 2>/dev/null | tr -d ' ')
    case $name in
        pts/ | pts/*[!0-9]* | tty | tty*[!A-Za-z0-9]*) ;;
        pts/* | tty*) tty=$name; break ;;
    esac
    pid=$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')
    hops=$((hops + 1))
done

# A permission request stays open while the user decides; everything else is answered at once.
limit=4
if printf '%s' "$body" | grep -q '"hook_event_name"[[:space:]]*:[[:space:]]*"PermissionRequest"'; then
    limit=590
fi

set -- -H "x-nubrik-agent: $agent"
[ -n "$tty" ] && set -- "$@" -H "x-nubrik-tty: $tty"
case ${NUBRIK2_TASK:-} in
    '' | *[!A-Za-z0-9-]*) ;;
    *) set -- "$@" -H "x-nubrik-task: $NUBRIK2_TASK" ;;
esac

# The token goes to curl through a file descriptor, never on its command line.
printf '%s' "$body" | curl -q -s -f --noproxy '*' --connect-timeout 2 --max-time "$limit" \
    -H 'Expect:' -H 'Content-Type: application/json' "$@" -H @/dev/fd/3 \
    --data-binary @- "http://127.0.0.1:$port/hook" 3<<HEADER 2>/dev/null
x-nubrik-token: $token
HEADER
exit 0
