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
# without set -e, so the helpers end the script themselves. The mouse's
# helpers (mouse.sh) send the same way.

# send_input <what is sent> <xdotool command>...
send_input() {
  local what=$1
  shift
  timeout 30 xdotool "$@" && return 0
  local status=$?
  local why="$what could not be sent (xdotool ended with status $status)"
  if declare -F fail >/dev/null; then fail "$why"; fi
  echo "FAIL: $why" >&2
  exit 1
}

# A key held down, and let go later.
down() { send_input "the key $1" keydown "$1"; }
up() { send_input "the key $1" keyup "$1"; }

# key <key or chord>...: each pressed and let go a few frames later, so the
# game sees the press in one frame and the release in a later one. A chord's
# keys go down in order and come up the other way round, as a hand lets go of
# S before Ctrl. Press and release go from one run of the tool: a second run
# started for the release may take longer than the game's key-repeat delay (a
# fifth of a second) on a busy machine, and the game then repeats the key as
# it must for a held one (a Tab on a page moves the focus on several fields).
key() { press_for 0.08 "" "$@"; }

# slow_key <key or chord>...: each held as a slow hand holds a key it presses
# once, past the game's key-repeat delay, so that the game repeats it as it
# does for every held key: a press meant to act once must act once all the same.
slow_hold=0.45
slow_key() { press_for "$slow_hold" " held as a slow hand holds it" "$@"; }

# press_for <seconds held> <how, as a send names it> <key or chord>...: key
# and slow_key.
press_for() {
  local held=$1 how=$2 chord parts i args
  shift 2
  for chord in "$@"; do
    IFS=+ read -ra parts <<<"$chord"
    args=()
    for ((i = 0; i < ${#parts[@]}; i++)); do args+=(keydown "${parts[i]}"); done
    args+=(sleep "$held")
    for ((i = ${#parts[@]} - 1; i >= 0; i--)); do args+=(keyup "${parts[i]}"); done
    send_input "the key $chord$how" "${args[@]}"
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
  send_input "the key $1 tapped $2 times" "${args[@]}"
}

# type_text <text> [milliseconds between keys]: typed into the window that has
# the keyboard, as a hand types it.
type_text() { send_input "the text \"$1\"" type --delay "${2:-40}" "$1"; }
