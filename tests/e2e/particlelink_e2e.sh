#!/usr/bin/env bash
# A particle link of the robot being built, dragged in the real game under a
# private X server, on a copy of the runnable tree, keys and clicks sent as a
# keyboard and a mouse send them: edit mode (F2) and the particle page (6)
# show the shipped robot's link "gunfire" at once; a Shift drag over the scene
# moves the link's place, which the page's X and Y show; Ctrl+Z in the robot
# editor takes the drag back and Ctrl+Shift+Z brings it again; the robot
# page's Save writes that place into the robot's file; dragged once more and
# then loaded again from its file ("Back to current", its unsaved drag
# discarded), the robot shows the saved place. Then the link's Start speed is
# typed (140, Return) and the field keeps the page's focus; the robot editor
# closed (F7), 5 tapped and 6 held over the scene past the key-repeat delay:
# the particle page the 6 brings back still shows 140, typed into by none of
# the 6's repeats, and a click on its Direction field leaves the robot's start
# speed at 140. Screenshots stay in the output folder for a person to look at.
# usage: particlelink_e2e.sh <runnable tree> <output folder>
set -u
tree=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out"
source "$here/game_session.sh"
page_stderr="$out/links-stderr.txt"
source "$here/page_reports.sh"

particles=kiv_edit_particle_system.html
robot_page=kiv_edit_robot.html
robot_file="$work/tree/Robots/spider1.robot"
wanted='["#pl_list", "#pl_x", "#pl_y", "#ps_speed", "#ps_dir", "#rb_save", "#rb_cur_load", "#kiv_confirm_yes"]'
cp -r "$tree" "$work/tree" || fail "cannot copy $tree"
report_pages "$work/tree" "$wanted"

# The link "gunfire" as the robot's file holds it: its place, "x y".
filed_place() {
  /usr/bin/python3 - "$robot_file" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
head = b"\x02" + b"gunfire".ljust(16, b"\0")
at = data.find(head)
if at >= 0:
    x, y = struct.unpack_from("<ff", data, at + len(head) + 16)
    print(f"{x:.4f} {y:.4f}")
PY
}
# Whether two places (the page's fields, the file's) are the same to a hundredth.
same_place() { awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" 'BEGIN { exit !((a - c) ^ 2 < 1e-4 && (b - d) ^ 2 < 1e-4) }'; }
shown_place() { echo "$(page_says value "$particles" "#pl_x") $(page_says value "$particles" "#pl_y")"; }
# The statistics table (Ctrl+F1), whose times change in every frame the game
# draws: shown (its magenta heading there), and a frame drawn since the
# screenshot before (anything in it changed).
table_box=15,92,700,570
table_shown() { [ "$(pixels count "$out/$1.png" 12,77,200,92 255,0,255)" -ge 30 ]; }
table_gone() { ! table_shown "$1"; }
drew_frame() { [ "$(pixels changed "$out/$1.png" "$out/$2.png" --box "$table_box" | awk '{ print $1 }')" -gt 0 ]; }
# shows <name> <check> [args]: a screenshot as <name> on which the check
# (given the screenshot's name last) holds.
shows() { shot "$1" && "${@:2}" "$1"; }
# A Shift drag over the open scene, left of the robot editor and below it.
# The drag's tool is the one the game chose from the keys held in the frame
# before the button went down, and nothing the game draws shows Shift held.
# So Shift stays down, as a hand holds it, until the game has drawn two
# frames after a picture taken with it down: the second began after the first
# was drawn, after Shift went down, and took it. The statistics table shows
# the frames, and goes again after the drag.
drag_link() { # from x, from y, to x, to y
  mouse_to "$1" "$2"
  key ctrl+F1
  wait_until "the statistics table" shows "drag-$1-table" table_shown
  down shift
  shot "drag-$1-shift"
  wait_until "a frame drawn with Shift down" shows "drag-$1-frame" drew_frame "drag-$1-shift"
  wait_until "a second frame drawn with Shift down" shows "drag-$1-sampled" drew_frame "drag-$1-frame"
  press_button 1
  for i in 1 2 3 4 5; do mouse_to $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5)); done
  release_button 1
  sleep 0.3
  up shift
  mouse_to 40 560
  key ctrl+F1
  wait_until "the statistics table gone" shows "drag-$1-untabled" table_gone
}
# The robot editor takes the keys once the pointer is over it.
in_robot_editor() { # keys
  mouse_to 440 130
  mouse_to 450 120
  sleep 0.5
  slow_key "$1"
  mouse_to 40 560
}

# The pointer rests on the scene, clear of the pages, for the digits.
move_pointer 40 560
start_game "$work/tree/Bin" "$page_stderr"
# Keys wait for the scene: the loading screen's black top gone.
for _ in $(seq 120); do
  shot start
  [ "$(pixels count "$out/start.png" 412,60,611,99 0,0,0)" -lt 1000 ] && break
  sleep 0.25
done
key F2
element_at "$robot_page" "#rb_save" >/dev/null || exit 1
slow_key 6
[ "$(value_shown "$particles" "#pl_list" 0)" = 0 ] || fail "the particle page does not mark the link gunfire"
x0=$(value_shown "$particles" "#pl_x" "*")
y0=$(page_says value "$particles" "#pl_y")
shot before
echo "the page shows gunfire's place $x0 $y0"

drag_link 120 420 260 480
# X and Y as the page shows them once they have stopped moving: the page
# reports five times a second, and the drag's last moves may come after its first.
value_shown "$particles" "#pl_x" "*" "$x0" >/dev/null || exit 1
read -r x1 y1 <<<"$(settled "" shown_place)"
shot dragged
echo "dragged: the page shows $x1 $y1"
same_place "$x0" "$y0" "$x1" "$y1" && fail "the drag did not move the link's place"

in_robot_editor ctrl+z
value_shown "$particles" "#pl_x" "$x0" >/dev/null || exit 1
[ "$(page_says value "$particles" "#pl_y")" = "$y0" ] || fail "Ctrl+Z left the link's y at $(page_says value "$particles" "#pl_y")"
echo "Ctrl+Z: back to $x0 $y0"
in_robot_editor ctrl+shift+z
value_shown "$particles" "#pl_x" "$x1" >/dev/null || exit 1
[ "$(page_says value "$particles" "#pl_y")" = "$y1" ] || fail "Ctrl+Shift+Z left the link's y at $(page_says value "$particles" "#pl_y")"
echo "Ctrl+Shift+Z: again $x1 $y1"

# Saved from the robot page, the file holds the place the page showed.
before=$(filed_place)
slow_key 3
click_element "$robot_page" "#rb_save"
for _ in $(seq 40); do [ "$(filed_place)" != "$before" ] && break; sleep 0.25; done
read -r fx fy <<<"$(filed_place)"
same_place "$fx" "$fy" "$x1" "$y1" || fail "the saved file holds $fx $fy (before the save $before), the page showed $x1 $y1"
echo "saved: the file holds $fx $fy"

# Dragged again and not saved, the robot loaded again from its file shows the saved place.
mouse_to 40 560
slow_key 6
value_shown "$particles" "#pl_x" "$x1" >/dev/null || exit 1
shot before-second
drag_link 260 480 120 420
shot after-second
value_shown "$particles" "#pl_x" "*" "$x1" >/dev/null || exit 1
slow_key 3
click_element "$robot_page" "#rb_cur_load"
click_element "$robot_page" "#kiv_confirm_yes"
sleep 1
mouse_to 40 560
slow_key 6
value_shown "$particles" "#pl_x" "$x1" >/dev/null || exit 1
[ "$(page_says value "$particles" "#pl_y")" = "$y1" ] || fail "loaded again, the link's y is $(page_says value "$particles" "#pl_y")"
[ "$(page_says value "$particles" "#pl_list")" = 0 ] || fail "loaded again, the page does not mark the link gunfire"
shot loaded-again
echo "Back to current: the page shows the saved place $x1 $y1"

# A key that shows a page keeps its repeats where it went down.
scroll_to "$particles" "#ps_speed"
click_element "$particles" "#ps_speed"
key ctrl+a
type_text 140
key Return
value_shown "$particles" "#ps_speed" 140 >/dev/null || exit 1
[ "$(page_says focus "$particles" "#ps_speed" | cut -d' ' -f2)" = on ] || fail "Start speed let the focus go"
key F7
mouse_to 40 560
key 5
down 6
sleep 0.6
up 6
shot six-held
speed=$(settled "" page_says value "$particles" "#ps_speed")
[ "$speed" = 140 ] || fail "the particle page the held 6 brought back shows the start speed \"$speed\""
scroll_to "$particles" "#ps_dir"
click_element "$particles" "#ps_dir"
speed=$(settled "" page_says value "$particles" "#ps_speed")
[ "$speed" = 140 ] || fail "a click on Direction left the robot's start speed at \"$speed\""
echo "6 held over the scene: the particle page and the robot keep the start speed 140"

stop_game
echo "PASS"
