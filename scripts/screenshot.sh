#!/usr/bin/env bash
# Takes docs/<recipe>.png: a program in a real window under Xvfb, started in a scratch folder
# the way the launcher starts it. Needs a build (scripts/build.sh).
#   scripts/screenshot.sh picfetch                      (recipe and program picfetch)
#   scripts/screenshot.sh picfetch-datalink picfetch    (another recipe for picfetch)
# Each recipe, scripts/screenshots/<recipe>.sh, sets `caption` (the main window's title) and
# `crop` (WxH+X+Y of the screen) and defines `prepare` (fills "$work", the start folder, with
# demo data) and `act` (the clicks and keys that bring the window to the state shown). Recipes
# may use "$root" (the source tree), "$work", `portrait BACKGROUND CLOTHES FILE`,
# `settings_file FILE` and `data_settings FILE DATABASE TABLE`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
name=${1:?usage: scripts/screenshot.sh RECIPE [PROGRAM]}
program=${2:-$name}
recipe=scripts/screenshots/$name.sh
[ -f "$recipe" ] || { echo "no recipe $recipe" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# A small portrait as a JPEG file: a face and shoulders on a coloured background.
portrait() {
  convert -size 90x120 "xc:$1" -fill '#f1c9a5' -draw 'ellipse 45,48 20,25 0,360' \
    -fill '#333333' -draw 'ellipse 45,30 21,12 180,360' \
    -fill "$2" -draw 'ellipse 45,125 40,38 180,360' -quality 90 "jpg:$3"
}

# The suite's own settings files are GB18030, as the tools write and read them: the text on
# standard input (UTF-8) becomes FILE.
settings_file() {
  iconv -f UTF-8 -t GB18030 > "$1"
}

# A database tool's data settings file naming an Access file and one of its tables, as
# "保存数据设置" writes it.
data_settings() {
  printf 'file\r\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Persist Security Info=False\r\nmdb\r\n%s\r\n' \
    "$2" "$3" | settings_file "$1"
}

screen=1100x700
# shellcheck source=/dev/null
source "$recipe"
prepare

# Xvfb picks a free display itself and names it, so several screenshots can be taken at once.
Xvfb -displayfd 3 -screen 0 ${screen}x24 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
sleep 0.5
(cd "$work" && "$root/build/bin/$program" >/dev/null 2>&1 &)
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name "$caption" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window \"$caption\"" >&2; exit 1; }
xdotool windowmove "$window" 0 0
sleep 0.5
act
sleep 1
import -window root -crop "$crop" "$root/docs/$name.png"
