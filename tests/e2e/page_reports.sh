#!/usr/bin/env bash
# Sourced by the end-to-end scripts that use the editor's pages as a player
# does, after game_session.sh: each page reports where the elements the script
# wants are, and the values its fields show, on the game's stderr
# ($page_stderr, the file start_game writes it to), and these helpers click
# the elements and read the values from those reports.

# report_pages <tree> <wanted>: the tree's pages' shared script, as packed,
# with the report of the wanted elements (a JSON list of selectors).
report_pages() {
  { cat "$here/../../editor/pages/kiv_edit.js"; sed "s|KIV_E2E_WANTED|$(echo "$2" | tr -d '\n')|" "$here/page_rects.js"; } \
    >"$1/Editor/kiv_edit.js" || fail "cannot write the pages' script"
}
click_at() { mouse_to "$1" "$2"; click 1; sleep 0.2; }

# Where the pages stand in the 1024 x 576 game window (their page areas' top
# left corners, as the windows open and are kept on screen): the mode pages at
# the right edge, the colour picker at (200, 200), the Lua console kept on
# screen at (150, 64), the robot library at (50, 50). Where the controls are
# on a page, each page reports itself (page_rects.js).
page_origin() {
  case $1 in
    kiv_edit_*) echo 761 16 ;;
    kiv_color_picker.html) echo 200 200 ;;
    kiv_lua_console.html) echo 150 64 ;;
    kiv_robot_lib.html) echo 50 50 ;;
    kiv_texture_lib.html) echo 100 64 ;;
    *) return 1 ;;
  esac
}
# page_says <what> <page> <selector> [centre|left|right]: what the page last
# reported (page_rects.py), boxes and points in the game window.
page_says() {
  case $1 in
    point | box)
      # shellcheck disable=SC2046
      /usr/bin/python3 "$here/page_rects.py" "$1" "$page_stderr" "$2" "$3" $(page_origin "$2") "${@:4}" ;;
    *) /usr/bin/python3 "$here/page_rects.py" "$1" "$page_stderr" "$2" "$3" ;;
  esac
}
# settled <answer before> <command>...: the command's answer once it differs
# from the one before (waited for a while) and then stays the same a moment:
# a page reports five times a second, scrolls smoothly, and the repeats of a
# held key may still be moving its focus on.
settled() {
  local before=$1 now next
  shift
  for _ in $(seq 20); do
    now=$("$@")
    [ "$now" != "$before" ] && break
    sleep 0.25
  done
  for _ in $(seq 20); do
    sleep 0.4
    next=$("$@")
    [ "$next" = "$now" ] && break
    now=$next
  done
  echo "$now"
}
# element_at <page> <selector> [centre|left|right]: the point of the game
# window over the element, once its page has reported it (polled).
element_at() {
  local point
  page_origin "$1" >/dev/null || fail "no place known for the page $1"
  for _ in $(seq 60); do
    point=$(page_says point "$@") && { echo "$point"; return 0; }
    sleep 0.25
  done
  fail "the page $1 never showed $2"
}
click_element() { local p; p=$(element_at "$@") || exit 1; # shellcheck disable=SC2086
  click_at $p; }
# scroll_to <page> <selector>: turns the mouse wheel over the page until the
# element is wholly in its shown part: at once by as many clicks as it lies
# out of view (a click scrolls a page by 50 pixels), then looks again once the
# page has settled.
scroll_to() {
  local where side by
  where=$(page_says where "$1" "$2")
  for _ in $(seq 10); do
    read -r side by <<<"$where"
    case $side in
      in) return 0 ;;
      below) mouse_to 880 300; click 5 $(((by + 49) / 50)) ;;
      above) mouse_to 880 300; click 4 $(((by + 49) / 50)) ;;
    esac
    where=$(settled "$where" page_says where "$1" "$2")
  done
  fail "the page $1 did not scroll $2 into view (last: $where)"
}
# type_into <page> <selector> <text> [milliseconds between keys]: the text
# typed into the field that has the focus (empty, or its contents selected),
# until the page reports the field holds it: a busy machine may hold a key past
# the game's repeat delay, and the game repeats it as a keyboard does. Typed
# again as a hand mends a typo: all of it selected (Ctrl+A), and typed over.
type_into() {
  local was now
  for _ in 1 2 3; do
    was=$(page_says value "$1" "$2")
    type_text "$3" "${4:-40}"
    now=$(settled "$was" page_says value "$1" "$2")
    [ "$now" = "$3" ] && { echo "typed into $2 on $1: $3"; return 0; }
    echo "typed into $2 on $1: \"$now\", not \"$3\"; typed again"
    key ctrl+a
  done
  fail "the page $1 does not hold what was typed into $2: \"$now\", not \"$3\""
}
# value_shown <page> <selector> <wanted> [<other than>]: waits until the
# page reports the field showing the wanted value (any value but <other
# than> when <wanted> is "*"), and echoes it.
value_shown() {
  local now=""
  for _ in $(seq 80); do
    now=$(page_says value "$1" "$2")
    if [ "$3" = "*" ]; then [ -n "$now" ] && [ "$now" != "${4:-}" ] && { echo "$now"; return 0; }
    elif [ "$now" = "$3" ]; then echo "$now"; return 0; fi
    sleep 0.25
  done
  # Said on stderr too: the value is usually read through $(...).
  fail "the page $1 did not show $3 in $2 (last: \"$now\")" >&2
}
