#!/usr/bin/env bash
# The test programs that open windows, run with no X display: their cases skip
# where there is none to open them on, and fail under CI=true, where the CI
# script has installed the virtual X server and a window that cannot be opened
# is a fault (a skipped case would let the program pass).
# usage: window_tests_without_display.sh <test program>...
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failed=0
row_failed=0
fail() { echo "FAIL ($program, CI=$case): $*"; row_failed=1; }

# case: CI's value ("-" unset) | exit status | a line the run must show | a line it must not
cases=(
  "-    0    SKIPPED FAILED"
  "true 1    FAILED  SKIPPED"
)
for program in "$@"; do
  for row in "${cases[@]}"; do
    read -r case want_exit shown not_shown <<<"$row"
    row_failed=0
    ci=(-u CI)
    [ "$case" = - ] || ci=(CI="$case")
    env -u DISPLAY -u WAYLAND_DISPLAY "${ci[@]}" SDL_AUDIODRIVER=dummy timeout 120 "$program" >"$out" 2>&1
    got_exit=$?
    [ "$got_exit" -eq "$want_exit" ] || fail "exited $got_exit, not $want_exit"
    grep -q "^\[  $shown" "$out" || fail "no case shows as $shown"
    ! grep -q "^\[  $not_shown" "$out" || fail "a case shows as $not_shown"
    if [ "$row_failed" -eq 1 ]; then
      sed 's/^/  | /' "$out"
      failed=1
    fi
  done
done
[ "$failed" -eq 0 ] && echo "PASS: every case skips without a display, and fails under CI=true"
exit "$failed"
