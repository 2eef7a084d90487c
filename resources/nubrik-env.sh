# Shared by Nubrik's agent scripts, which source it from their own folder; never run alone.
# Sets `token` (empty when Nubrik has never run) and `port` (NUBRIK2_PORT when it is a
# valid port, else 47824).
# shellcheck disable=SC2034  # read by the scripts that source this

token=$(tr -d '\r\n' 2>/dev/null < "$HOME/.nubrik2/token" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')

case ${NUBRIK2_PORT:-} in
    '' | *[!0-9]* | ??????*) port=47824 ;;
    *) port=$NUBRIK2_PORT; [ "$port" -le 65535 ] || port=47824 ;;
esac

# Succeeds when the listener that takes connections to 127.0.0.1:$port is this user's:
# while Nubrik is down anyone on the machine may listen there, and must neither get the
# token nor answer an agent. Reads the kernel's socket tables (default: /proc/net/tcp and
# tcp6); every listener on the port bound to 127.0.0.1, 0.0.0.0, :: or ::ffff:127.0.0.1
# must belong to our effective uid, and there must be one.
listener_is_ours() {
    [ $# -gt 0 ] || set -- /proc/net/tcp /proc/net/tcp6
    LC_ALL=C awk -v port="$port" 'BEGIN {
        while ((getline line < "/proc/self/status") > 0)
            if (split(line, f) >= 3 && f[1] == "Uid:") uid = f[3]
        if (uid == "") exit 1
        # Both byte orders, so the check holds on any machine.
        n = split("0100007F 7F000001 00000000 00000000000000000000000000000000 " \
                  "0000000000000000FFFF00000100007F 00000000000000000000FFFF7F000001", a, " ")
        for (i = 1; i <= n; i++) covers[a[i] sprintf(":%04X", port)] = 1
        for (i = 1; i < ARGC; i++)
            while ((getline line < ARGV[i]) > 0)
                if (split(line, f) >= 8 && f[4] == "0A" && (f[2] in covers)) {
                    if (f[8] == uid) ours = 1
                    else stranger = 1
                }
        exit !(ours && !stranger)
    }' "$@"
}
