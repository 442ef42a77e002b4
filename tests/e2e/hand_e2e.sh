#!/usr/bin/env bash
# The player's hand over the pages and the chords, in the real game under a
# private X server, every key sent through the keyboard focus as a keyboard
# sends it. In play with the help shown, D held over the scene while the
# pointer goes onto the help: a click and two notches of the wheel there are
# the help's (its page shows it took them), and the recording (F9 ...
# Ctrl+F10) holds D walking the robot until it was let go, with the pointer on
# the help too, no shot and one zoom throughout. In edit mode F3 hides the
# scene page and 1, the digit of the mode being edited, brings it back; the
# next F3 hides it; so do F3 and 2 in the terrain mode. Alt+Return, full
# screen on and off, fires no shot. The left button held through a resize
# fires in one run that goes up no more than once. Every step waits for the game's own state
# (its pictures, its stderr, the recording read back).
# usage: hand_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
rm -f "$out"/*.png
source "$here/game_session.sh"

# The help page is the test's own (help_play.sh).
stderr=$out/hand-stderr.txt
source "$here/help_play.sh"
own_help_page
# wait_change <reference> <shot> <least changed pixels> <what>
wait_change() {
  for _ in $(seq 60); do
    shot "$2"
    [ "$(changed "$1" "$2" "$page_box")" -ge "$3" ] && { echo "$2: $4"; return 0; }
    sleep 0.25
  done
  fail "$2: $4 did not come (last screenshot $out/$2.png)"
}

move_pointer 600 300
start_game "$work/tree/Bin" "$out/hand-stderr.txt"
point_at 187 182
wait_for_patch start 200x120+800+100 107 161 219

# ---- A key held over the scene, a click and the wheel on the help ----
# D goes down with the pointer over the scene, which a busy machine's slow
# frame must have heard there before the pointer goes on to the help: the
# pointer then moves over the scene, and once the view, which leans towards
# it, is seen to move, the press came before. The robot walks until D comes
# up over the help, which the game has heard once the view, back over the
# scene, stands still.
key F1
wait_colour help-shown "$help_box" 32,64,192 30000 "the help"
point_at 120 300
key F9
wait_until "the view standing still after F9" view_still held-before
down d
mouse_to 120 180
wait_until "the view leaning up with D held" view_moved held-before held-leaning
for x in 160 200 240 280 320 360 400; do mouse_to "$x" 300; done
click 1
wait_colour help-clicked "$help_box" 192,0,192 30000 "the click on the help, D held, taken by the help"
click 4
click 4
wait_colour help-wheeled "$help_box" 0,192,0 30000 "the wheel over the help, D held, taken by the help"
up d
mouse_to 120 300
wait_until "the robot standing still once D was let go" view_still held-let-go
read -r steps walked one_run kept fired zooms first last last_d <<<"$(saved_recording)"
echo "held-over-help: $steps steps, D down in $walked ($one_run run), $kept of them on the help, fire in $fired," \
  "zoom $first .. $last ($zooms values)"
[ "$walked" -gt 0 ] && [ "$one_run" -eq 1 ] || fail "held-over-help: D held walked the robot in $walked steps, not one run"
[ "$kept" -ge 2 ] || fail "held-over-help: D walked the robot in $kept steps with the pointer on the help"
[ "$last_d" -eq 0 ] || fail "held-over-help: D was not let go"
[ "$fired" -eq 0 ] || fail "held-over-help: the click on the help fired the gun for $fired steps"
[ "$zooms" -eq 1 ] || fail "held-over-help: the wheel over the help zoomed the view from $first to $last"

# ---- F3, then the digit of the mode being edited: the scene mode, then the terrain mode ----
# settled <shot>: two pictures in a row alike where the pages stand (a page
# fades in and out over a few frames).
settled() { alike_last "$1" "$page_box"; }
# hidden_again <reference> <shot>: the page area as in the reference.
hidden_again() { shot "$2" && [ "$(changed "$1" "$2" "$page_box")" -le 300 ]; }
key F9
mouse_to 40 560
key p
key F2
hidden=start
for mode in 1 2; do
  slow_key "$mode"
  wait_change "$hidden" "mode-$mode-page" 3000 "the page of mode $mode"
  wait_until "the page of mode $mode drawn whole" settled "mode-$mode-page"
  key F3
  wait_change "mode-$mode-page" "f3-hidden-$mode" 3000 "every window hidden by F3 in mode $mode"
  wait_until "every window gone in mode $mode" settled "f3-hidden-$mode"
  slow_key "$mode"
  wait_change "f3-hidden-$mode" "f3-page-$mode" 3000 "the page again at $mode, the mode being edited"
  key F3
  wait_until "f3-hidden-again-$mode: the page of mode $mode hidden by the next F3" \
    hidden_again "f3-hidden-$mode" "f3-hidden-again-$mode"
  echo "f3-hidden-again-$mode: the next F3 hid the page"
  hidden=f3-hidden-$mode
done
key F2
key p

# ---- Alt+Return: full screen and back, no shot ----
# Each change of the screen seen (screen_corner), the frames that heard the
# chord have run their steps.
point_at 120 300
bare=$(screen_corner screen-bare) || fail "no screenshot of the screen"
key F9
key alt+Return
wait_until "the picture over the whole screen after Alt+Return" screen_corner_is screen-full "$bare" picture
key alt+Return
wait_until "the game window back after Alt+Return" screen_corner_is screen-back "$bare" bare
point_at 120 300
read -r steps walked one_run kept fired zooms first last last_d <<<"$(saved_recording)"
echo "alt-return: $steps steps, fire in $fired"
[ "$steps" -gt 0 ] || fail "alt-return: nothing was recorded"
[ "$fired" -eq 0 ] || fail "alt-return: Alt+Return fired the gun for $fired steps"

# ---- The left button held through a resize: fire goes up no more than once ----
# Pressed over the scene in play and held while the window is resized, then
# let go after the game has drawn at the new size: the resize ends the press
# (the gun stops there) and the hand's release is not heard a second time.
# fills_resized <shot>: the picture drawn at 900 x 500, the sky at its right edge.
fills_resized() {
  local size r g b
  shot "$1"
  size=$(step identify -format '%wx%h' "$out/$1.png")
  read -r r g b <<<"$(patch_rgb "$out/$1.png" 16x100+882+60)"
  [ "$size" = "900x500" ] && [ "${r:-0}" -ge 95 ] && [ "${r:-0}" -le 120 ] && [ "${b:-0}" -ge 205 ]
}
# fire_ups: the frames of the saved recording in which fire went up, and the runs fire was held in.
fire_ups() {
  PYTHONPATH=$here /usr/bin/python3 - "$recording" <<'PY'
import sys
from recording_frames import frames
read = frames(sys.argv[1])
down = [i for i, f in enumerate(read) if f[33]]
runs = sum(1 for j, i in enumerate(down) if j == 0 or down[j - 1] != i - 1)
print(sum(1 for f in read if f[34]), runs)
PY
}
point_at 120 300
key F9
press_button 1
sleep 0.4
step xdotool windowsize "$(window_id)" 900 500
wait_until "the picture at 900 x 500 with the button held" fills_resized held-resized
sleep 0.4
release_button 1
read -r steps walked one_run kept fired zooms first last last_d <<<"$(saved_recording)"
read -r ups runs <<<"$(fire_ups)"
echo "held-through-resize: $steps steps, fire in $fired in $runs run(s), going up in $ups"
[ "$fired" -gt 0 ] || fail "held-through-resize: the press fired no shot"
[ "$runs" -eq 1 ] || fail "held-through-resize: fire held in $runs runs"
[ "$ups" -le 1 ] || fail "held-through-resize: fire went up $ups times for one press"

kill -0 "$game" 2>/dev/null || fail "the game ended"
stop_game
echo "the hand over pages and chords: all steps passed"
