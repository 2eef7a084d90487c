#!/bin/sh
# Hands Claude Code's status-line report (JSON on standard input) to Nubrik and prints the
# status text Nubrik answers. Prints nothing and succeeds when Nubrik is not running.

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

# The token goes to curl through a file descriptor, never on its command line.
printf '%s' "$body" | curl -q -s -f --noproxy '*' --connect-timeout 2 --max-time 4 \
    -H 'Expect:' -H 'Content-Type: application/json' -H 'x-nubrik-agent: claude' -H @/dev/fd/3 \
    --data-binary @- "http://127.0.0.1:$port/status" 3<<HEADER 2>/dev/null
x-nubrik-token: $token
HEADER
exit 0
