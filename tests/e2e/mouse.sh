#!/usr/bin/env bash
# Sourced by the end-to-end scripts after keyboard.sh: the mouse's buttons and
# wheel, sent where the pointer is, as a hand uses them. A send that fails ends
# the script there, naming itself (see keyboard.sh).

# click <button> [count]: the button pressed and let go (count times, a few
# frames apart); buttons 4 and 5 are a notch of the wheel up and down.
click() {
  if [ -n "${2:-}" ]; then
    send_input "$2 clicks of button $1" click --repeat "$2" --delay 40 "$1"
  else
    send_input "a click of button $1" click "$1"
  fi
}
# A button held down, and let go later.
press_button() { send_input "button $1 pressed" mousedown "$1"; }
release_button() { send_input "button $1 let go" mouseup "$1"; }
# move_pointer <x> <y> [window]: the pointer to a point of the window (of the
# screen without one).
move_pointer() {
  if [ -n "${3:-}" ]; then
    send_input "the pointer to $1,$2" mousemove --window "$3" "$1" "$2"
  else
    send_input "the pointer to $1,$2" mousemove "$1" "$2"
  fi
}
