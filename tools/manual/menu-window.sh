#!/usr/bin/env bash
# Takes the picture of the menu window for the manual: WTALLIX.EXE of the distribution folder on an
# X server of its own (Xvfb, with openbox for the title bar when it is there), its View/Print menu
# opened from the keyboard while the title picture shows, the window cut out of the screen and
# kept as tests/manual/screens/menu.png. Then run manual-pictures to put it into the manual.
#
#   tools/manual/menu-window.sh [DIST]     (default: build/dist)
#
# Needs Xvfb, xdotool, xwd and ImageMagick's convert (scripts/deps installs them).
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "${1:-$here/build/dist}" && pwd)
out=$here/tests/manual/screens/menu.png
work=$(mktemp -d)
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

cp -r "$dist" "$work/WTLX"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

(cd "$work/WTLX" && exec ./WTALLIX.EXE) >"$work/wtallix.log" 2>&1 &
pids+=($!)
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Tallix v 1.5 for Windows$' 2>/dev/null | head -n1) || true
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "menu-window.sh: the menu window did not appear" >&2; exit 1; }
sleep 1  # the title picture is drawn; it stays for ten ticks of 550 ms
xdotool windowfocus --sync "$wid"
xdotool key alt+v
sleep 0.5

# The window with its frame: the frame is the parent openbox gives it, else the window itself.
eval "$(xdotool getwindowgeometry --shell "$wid")"
left=$X top=$Y width=$WIDTH height=$HEIGHT
if command -v openbox >/dev/null; then
  frame=$(xwininfo -id "$wid" -tree 2>/dev/null | awk '/Parent window id/ {print $4}')
  if [ -n "$frame" ]; then
    read -r left top width height < <(xwininfo -id "$frame" |
      awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  fi
fi
xwd -root -silent >"$work/shot.xwd"
convert "$work/shot.xwd" -crop "${width}x${height}+${left}+${top}" +repage -colors 32 "PNG8:$out"
echo "menu-window.sh: $out, ${width} x ${height}"
