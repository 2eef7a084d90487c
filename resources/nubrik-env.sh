# Shared by Nubrik's agent scripts, which source it from their own folder; never run alone.
# Sets `token` (empty when Nubrik has never run) and `port` (NUBRIK2_PORT when it is a
# valid port, else 47824).
# shellcheck disable=SC2034  # read by the scripts that source this

token=$(tr -d '\r\n' 2>/dev/null < "$HOME/.nubrik2/token" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')

case ${NUBRIK2_PORT:-} in
    '' | *[!0-9]* | ??????*) port=47824 ;;
    *) port=$NUBRIK2_PORT; [ "$port" -le 65535 ] || port=47824 ;;
esac
