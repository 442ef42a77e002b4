#!/usr/bin/env bash
# The player's hand over the pages and the chords, in the real game under a
# private X server, every key sent through the keyboard focus as a keyboard
# sends it. In play with the help shown, D held over the scene while the
# pointer goes onto the help: a click and two notches of the wheel there are
# the help's (its page shows it took them), and the recording (F9 ...
# Ctrl+F10) holds D walking the robot until it was let go, no shot and one
# zoom throughout. In edit mode F3 hides the scene page and 1, the digit of
# the mode being edited, brings it back; the next F3 hides it. Alt+Return,
# full screen on and off, fires no shot.
# usage: hand_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png
source "$here/game_session.sh"

# The help page is the test's own: blue, magenta once clicked, green once the
# wheel turned over it.
cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
mkdir -p "$work/tree/Editor"
cat >"$work/tree/Editor/kiv_help.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>HELP (F1)</title>
<script src="kiv_edit.js"></script>
<style>html, body { margin: 0; height: 100%; background: #2040c0; }</style></head>
<body onclick="document.body.style.background = '#c000c0'"
      onwheel="document.body.style.background = '#00c000'"></body></html>
HTML

help_box=300,100,700,400 # the help opens in the middle of the window
page_box=766,30,1016,570 # the mode pages at the right edge
recording=$work/tree/Scenes/recording01.kir
# colour_count <shot> <box> <r,g,b>: pixels of the box near the colour.
colour_count() { pixels count "$out/$1.png" "$2" "$3"; }
# wait_colour <shot> <box> <r,g,b> <least> <what>: screenshots until the box
# holds that many pixels of the colour.
wait_colour() {
  for _ in $(seq 60); do
    shot "$1"
    [ "$(colour_count "$1" "$2" "$3")" -ge "$4" ] && { echo "$1: $5"; return 0; }
    sleep 0.25
  done
  fail "$1: $5 did not come (last screenshot $out/$1.png)"
}
changed() { pixels changed "$out/$1.png" "$out/$2.png" --box "$3" | awk '{ print $1 }'; }
# wait_change <reference> <shot> <least changed pixels> <what>
wait_change() {
  for _ in $(seq 60); do
    shot "$2"
    [ "$(changed "$1" "$2" "$page_box")" -ge "$3" ] && { echo "$2: $4"; return 0; }
    sleep 0.25
  done
  fail "$2: $4 did not come (last screenshot $out/$2.png)"
}
# The recording Ctrl+F10 saves, read: "steps, steps with D down, steps with
# fire down, zooms seen, first zoom, last zoom, D down in the last step".
saved_recording() {
  rm -f "$recording"
  key ctrl+F10
  for _ in $(seq 60); do [ -s "$recording" ] && break; sleep 0.25; done
  [ -s "$recording" ] || fail "Ctrl+F10 saved no recording"
  sleep 0.5
  /usr/bin/python3 - "$recording" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 1
checks = struct.unpack_from("<i", data, at)[0]
at += 4 + 8 * checks + 1
count = struct.unpack_from("<i", data, at)[0]
at += 4
frames = [data[at + 128 * i: at + 128 * (i + 1)] for i in range(count)]
zooms = [round(struct.unpack_from("<f", f, 48)[0], 3) for f in frames]
print(count, sum(f[10] for f in frames), sum(f[33] for f in frames), len(set(zooms)), zooms[0], zooms[-1],
      frames[-1][10])
PY
}

move_pointer 600 300
start_game "$work/tree/Bin" "$out/hand-stderr.txt"
point_at 187 182
sleep 2
wait_for_patch start 200x200+800+100 107 161 219

# ---- A key held over the scene, a click and the wheel on the help ----
key F1
wait_colour help-shown "$help_box" 32,64,192 30000 "the help"
point_at 120 300
key F9
sleep 1
down d
sleep 1
for x in 160 200 240 280 320 360 400; do mouse_to "$x" 300; done
sleep 0.5
click 1
wait_colour help-clicked "$help_box" 192,0,192 30000 "the click on the help, D held, taken by the help"
click 4
sleep 0.3
click 4
wait_colour help-wheeled "$help_box" 0,192,0 30000 "the wheel over the help, D held, taken by the help"
sleep 0.5
up d
sleep 1
read -r steps walked fired zooms first last last_d <<<"$(saved_recording)"
echo "held-over-help: $steps steps, D down in $walked, fire in $fired, zoom $first .. $last ($zooms values)"
[ "$walked" -gt 100 ] || fail "held-over-help: D held walked the robot in $walked steps only"
[ "$last_d" -eq 0 ] || fail "held-over-help: D was not let go"
[ "$fired" -eq 0 ] || fail "held-over-help: the click on the help fired the gun for $fired steps"
[ "$zooms" -eq 1 ] || fail "held-over-help: the wheel over the help zoomed the view from $first to $last"

# ---- F3, then the digit of the mode being edited ----
key F9
mouse_to 40 560
key p
key F2
key 1
sleep 1
wait_change start scene-page 3000 "the scene page"
sleep 1
shot scene-page
key F3
wait_change scene-page f3-hidden 3000 "every window hidden by F3"
sleep 1
shot f3-hidden
key 1
wait_change f3-hidden f3-scene-page 3000 "the scene page again at 1, the mode being edited"
key F3
sleep 1.5
shot f3-hidden-again
[ "$(changed f3-hidden f3-hidden-again "$page_box")" -le 300 ] || fail "f3-hidden-again: the next F3 did not hide the page"
echo "f3-hidden-again: the next F3 hid the page"
key F2
key p

# ---- Alt+Return: full screen and back, no shot ----
point_at 120 300
key F9
sleep 1
key alt+Return
sleep 3
key alt+Return
sleep 3
point_at 120 300
read -r steps walked fired zooms first last last_d <<<"$(saved_recording)"
echo "alt-return: $steps steps, fire in $fired"
[ "$steps" -gt 0 ] || fail "alt-return: nothing was recorded"
[ "$fired" -eq 0 ] || fail "alt-return: Alt+Return fired the gun for $fired steps"

kill -0 "$game" 2>/dev/null || fail "the game ended"
stop_game
echo "the hand over pages and chords: all steps passed"
