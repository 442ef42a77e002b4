# Sourced by the end-to-end scripts that play the game in a scratch folder
# under a private X server: starts the server, makes the folder ($work), and
# removes both and any game still running ($game) when the script ends.
# Expects $here, the scripts' folder.
source "$here/xvfb.sh"
start_xvfb || exit 1
work=$(mktemp -d)
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$work"
  stop_xvfb
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
step() { timeout 30 "$@"; }
source "$here/game_window.sh"
# A screenshot of the game's window into the output folder ($out), and
# questions about screenshots' pixels; field picks a word of an answer.
shot() { screenshot "$out/$1.png" || fail "no screenshot $1"; }
pixels() { step /usr/bin/python3 "$here/pixels.py" "$@"; }
field() { echo "$1" | awk -v n="$2" '{ print $n }'; }
mouse_to() { move_pointer "$1" "$2" "$(window_id)"; sleep 0.15; }
# "count left top right bottom eyes_in x_in eyes_out x_out": the yellow
# brackets round the steered robot, and the eyes inside and outside them.
robots() { pixels robots "$out/$1.png" || fail "cannot read screenshot $1"; }
# Screenshots until the steered robot shows in its yellow brackets, with its
# eyes inside them (it blinks white for a moment whenever it is selected, and
# while its shots fly the brackets take them in too): sets $rx and $ry to the
# brackets' centre.
find_robot() { # name
  local b=""
  for _ in $(seq 40); do
    shot "$1"
    b=$(robots "$1")
    if [ "$(field "$b" 1)" -ge 40 ] && [ "$(field "$b" 6)" -ge 5 ] &&
      [ $(($(field "$b" 4) - $(field "$b" 2))) -lt $((width * 3 / 10)) ] &&
      [ $(($(field "$b" 5) - $(field "$b" 3))) -lt $((height * 4 / 10)) ]; then
      rx=$((($(field "$b" 2) + $(field "$b" 4)) / 2))
      ry=$((($(field "$b" 3) + $(field "$b" 5)) / 2))
      return 0
    fi
    sleep 0.25
  done
  fail "no robot in its brackets in $1: $b"
}
# find_robot_still <name>: find_robot until the brackets stand where they stood
# in the picture before (the view, which leans towards the pointer and follows
# the robot, has come to rest).
find_robot_still() {
  local x=-1000 y=-1000
  for _ in $(seq 40); do
    find_robot "$1"
    [ $((rx - x)) -le 2 ] && [ $((x - rx)) -le 2 ] && [ $((ry - y)) -le 2 ] && [ $((y - ry)) -le 2 ] && return 0
    x=$rx
    y=$ry
    sleep 0.25
  done
  fail "the view did not come to rest in $1: the brackets at $rx,$ry"
}
