#!/usr/bin/env bash
# Sourced by the end-to-end scripts: keys as a keyboard sends them, to the
# window that has the keyboard focus, never to a window named by the script
# (such a send skips the focus and hides a game that loses keys there). The
# private X server runs no window manager, so the focus follows the pointer: a
# key meant for the game window needs the pointer over it, as a player's hand
# would have it.
#
# A key that cannot be sent ends the script there, naming the key: otherwise
# it shows only later, as an effect that never came. The scripts' own fail
# says so where they have one (it also stops their game); the scripts run
# without set -e, so the helpers end the script themselves.

# send_key <keydown|keyup> <key>
send_key() {
  timeout 30 xdotool "$1" "$2" && return 0
  local status=$?
  local what="the key $2 could not be sent (xdotool $1 ended with status $status)"
  if declare -F fail >/dev/null; then fail "$what"; fi
  echo "FAIL: $what" >&2
  exit 1
}

# A key held down, and let go later.
down() { send_key keydown "$1"; }
up() { send_key keyup "$1"; }

# key <key or chord>...: each pressed and let go a few frames later, so the
# game sees the press in one frame and the release in a later one. A chord's
# keys go down in order and come up the other way round, as a hand lets go of
# S before Ctrl.
key() {
  local chord parts i
  for chord in "$@"; do
    IFS=+ read -ra parts <<<"$chord"
    for ((i = 0; i < ${#parts[@]}; i++)); do down "${parts[i]}"; done
    sleep 0.08
    for ((i = ${#parts[@]} - 1; i >= 0; i--)); do up "${parts[i]}"; done
    sleep 0.08
  done
}

# taps <key> <count>: the key pressed and let go again and again, each press
# and release a few frames apart, from one run of the tool: a count of presses
# that each act once (the pause's single steps), without a program started
# for every press.
taps() {
  local args=() i
  for ((i = 0; i < $2; i++)); do args+=(keydown "$1" sleep 0.05 keyup "$1" sleep 0.05); done
  timeout 30 xdotool "${args[@]}"
}
