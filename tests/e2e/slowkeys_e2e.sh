#!/usr/bin/env bash
# Keys let go over a page's desktop window on slow frames, in the real game
# under a private X server without a window manager, where the keyboard
# follows the pointer. The game runs at five frames a second (KIV_FRAME_RATE).
# The help moves onto the desktop (F11); Return and D go down over the scene,
# the robot walks and fires; the pointer goes onto the help's desktop window
# and both keys are let go there. The robot stops there and then: the view
# comes to rest while the pointer is still on the desktop window (held, the
# robot walked and fired on until the pointer came back), and the recording
# (Ctrl+F10) holds the walk and the fire each in one run, let go. Every step
# waits for the game's own state (its pictures, its stderr, the recording).
# usage: slowkeys_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png
source "$here/game_session.sh"
export KIV_FRAME_RATE=5

cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
mkdir -p "$work/tree/Editor"
cat >"$work/tree/Editor/kiv_help.html" <<'HTML'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>HELP (F1)</title>
<script src="kiv_edit.js"></script>
<style>html, body { margin: 0; height: 100%; background: #2040c0; }</style></head><body></body></html>
HTML
recording=$work/tree/Scenes/recording01.kir
help_box=300,100,700,400 # the help opens in the middle of the game window
scene_box=0,100,240,570  # left of the help, where the view shows the scene

colour_count() { pixels count "$out/$1.png" "$2" "$3"; }
help_shown() { shot "$1" && [ "$(colour_count "$1" "$help_box" 32,64,192)" -ge 30000 ]; }
changed() { pixels changed "$out/$1.png" "$out/$2.png" --box "$scene_box" | awk '{ print $1 }'; }
# view_moved <reference> <shot>: the scene beside the help moved.
view_moved() { shot "$2" && [ "$(changed "$1" "$2")" -ge 3000 ]; }
# view_still <shot>: two pictures in a row alike beside the help.
view_still() {
  [ -f "$out/$1.png" ] && mv "$out/$1.png" "$out/$1-a.png"
  shot "$1" && [ -f "$out/$1-a.png" ] && [ "$(changed "$1-a" "$1")" -le 300 ]
}
help_window() { step xdotool search --onlyvisible --name '^HELP \(F1\)$' 2>/dev/null | head -1; }
desktop_help() { [ -n "$(help_window)" ]; }

move_pointer 600 300
start_game "$work/tree/Bin" "$out/slowkeys-stderr.txt"
point_at 187 182
wait_for_patch start 200x120+800+100 107 161 219

# The help in a desktop window of its own, the pointer back over the scene.
key F1
wait_until "the help" help_shown help-shown
mouse_to 500 250
key F11
wait_until "the help's desktop window" desktop_help
read -r hx hy hw hh <<<"$(step xdotool getwindowgeometry --shell "$(help_window)" |
  awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 } END { print x, y, w, h }')"
echo "the help's desktop window: ${hw}x${hh} at $hx,$hy"
[ "$hx" -ge 250 ] || fail "the help's desktop window covers the scene beside it (at $hx,$hy)"
point_at 120 450
key F9
wait_until "the view standing still after F9" view_still before

# Return and D held over the scene: the robot fires and walks.
down Return
down d
wait_until "the view moving with Return and D held" view_moved before held
# The pointer onto the help's desktop window, where the keys are let go.
move_pointer $((hx + hw / 2)) $((hy + hh / 2))
up d
up Return
# Held on, the robot would walk and fire until the pointer came back: the
# view comes to rest only once the game has let go, within a few pictures.
rested=0
for _ in $(seq 40); do
  view_still let-go && { rested=1; break; }
done
[ "$rested" -eq 1 ] || fail "the robot walked or fired on after Return and D were let go over the desktop window"
echo "let-go: the view came to rest with the pointer on the help's desktop window"

mouse_to 120 450
key ctrl+F10
wait_until "the notice of the recording Ctrl+F10 saved" said "$out/slowkeys-stderr.txt" "the recording ("
[ -s "$recording" ] || fail "Ctrl+F10 saved no recording"
# "steps, steps with D down, whether those are one run, steps with fire down,
# whether those are one run, D down in the last step, fire down in the last".
read -r steps walked walk_run fired fire_run last_d last_fire <<<"$(PYTHONPATH=$here /usr/bin/python3 - "$recording" <<'PY'
import sys
from recording_frames import frames, held_run
frames = frames(sys.argv[1])
count = len(frames)
run = lambda byte: held_run(frames, byte)
walked, walk_run = run(10)
fired, fire_run = run(33)
print(count, walked, walk_run, fired, fire_run, frames[-1][10], frames[-1][33])
PY
)"
echo "recording: $steps steps, D down in $walked ($walk_run run), fire in $fired ($fire_run run)"
[ "$walked" -gt 0 ] && [ "$walk_run" -eq 1 ] || fail "D held walked the robot in $walked steps, not one run"
[ "$fired" -gt 0 ] && [ "$fire_run" -eq 1 ] || fail "Return held fired in $fired steps, not one run"
[ "$last_d" -eq 0 ] && [ "$last_fire" -eq 0 ] || fail "the keys were not let go in the recording"

kill -0 "$game" 2>/dev/null || fail "the game ended"
stop_game
echo "keys let go over a desktop window on slow frames: all steps passed"
