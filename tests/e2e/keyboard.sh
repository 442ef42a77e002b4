#!/usr/bin/env bash
# Sourced by the end-to-end scripts: keys as a keyboard sends them, to the
# window that has the keyboard focus, never to a window named by the script
# (such a send skips the focus and hides a game that loses keys there). The
# private X server runs no window manager, so the focus follows the pointer: a
# key meant for the game window needs the pointer over it, as a player's hand
# would have it.

# A key held down, and let go later.
down() { timeout 30 xdotool keydown "$1"; }
up() { timeout 30 xdotool keyup "$1"; }

# key <key or chord>...: each pressed and let go a few frames later, so the
# game sees the press in one frame and the release in a later one. A chord's
# keys go down in order and come up the other way round, as a hand lets go of
# S before Ctrl.
key() {
  local chord parts i
  for chord in "$@"; do
    IFS=+ read -ra parts <<<"$chord"
    for ((i = 0; i < ${#parts[@]}; i++)); do down "${parts[i]}" || return 1; done
    sleep 0.08
    for ((i = ${#parts[@]} - 1; i >= 0; i--)); do up "${parts[i]}" || return 1; done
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
