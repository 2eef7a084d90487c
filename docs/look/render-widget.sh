#!/bin/sh
# Renders the desktop widget's look pictures from widget-demo.json in a temporary home
# (`make look`): docs/look/widget-small.png, widget-medium.png and widget-large.png.
set -eu
widget=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.nubrik2"
mkdir -m 700 "$home/run"
cp "$here/widget-demo.json" "$home/.nubrik2/widget.json"
for size in small medium large; do
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" "$widget" --render "$size" "$out/widget-$size.png"
done
