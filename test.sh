#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. At the end it names
# every test that failed, every end-to-end test that passed only when run a
# second time (with the line its first try failed on), and every group of
# tests this machine lacks a tool for; it exits non-zero if any test failed.
# A second try that passes does not fail the run: it guards against a machine
# too loaded to keep an end-to-end run's timing, and it is named so that a
# fault that shows one run in two is seen all the same.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${KIV_BUILD_DIR:-$root/build}
cd "$build"
jobs=${KIV_JOBS:-$(nproc)}
logs=Testing/Temporary

failures=()
retried=()

# The tests of the last CTest run that failed, by name (CTest writes
# "<number>:<name>").
failed_tests() {
  [ -f "$logs/LastTestsFailed.log" ] && sed 's/^[0-9]*://' "$logs/LastTestsFailed.log"
  return 0
}

# failing_line <CTest log> <test>: the first "FAIL:" line of the test's
# output, else its last line.
failing_line() {
  [ -f "$1" ] || return 0
  awk -v test="$2" '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); mine = ($0 == test); output = 0; next }
    !mine { next }
    /^Output:$/ { output = 1; next }
    /^<end of output>$/ { output = 0; next }
    output && /^-+$/ && last == "" { next }
    output && /^FAIL:/ { print; found = 1; exit }
    output && NF { last = $0 }
    END { if (!found && last != "") print last }
  ' "$1"
}

# The end-to-end group runs whatever the unit group found: a failing unit test
# must not hide whether the game itself still works end to end.
run_unit_group() {
  rm -f "$logs/LastTestsFailed.log"
  if ctest --output-on-failure -j "$jobs" -LE e2e; then
    return
  fi
  local named=0 name cases line
  while IFS= read -r name; do
    # A test program's suite runs as one test: name the cases in it that failed.
    cases=$(grep -ohE "^\[  FAILED  \] $name\.[A-Za-z0-9_/]+" "$logs/LastTest.log" 2>/dev/null |
      sed 's/^\[  FAILED  \] //' | sort -u || true)
    if [ -n "$cases" ]; then
      while IFS= read -r line; do failures+=("unit: $line"); done <<<"$cases"
    else
      failures+=("unit: $name")
    fi
    named=1
  done < <(failed_tests)
  [ "$named" -eq 1 ] || failures+=("unit: ctest itself failed (see above)")
}

# The end-to-end runs drive the real game, its X server and the web engine's
# own processes: one that fails is run once more, on its own, and its first
# try's log is kept. Each test is named by the line it failed on.
run_e2e_group() {
  rm -f "$logs/LastTestsFailed.log"
  if ctest --output-on-failure -j "$jobs" -L e2e; then
    return
  fi
  local first=() name pattern
  mapfile -t first < <(failed_tests)
  if [ ${#first[@]} -eq 0 ]; then
    failures+=("end-to-end: ctest itself failed (see above)")
    return
  fi
  cp "$logs/LastTest.log" "$logs/LastTest-e2e-first-try.log"
  pattern=$(printf '%s\n' "${first[@]}" | sed 's/[][\.*^$+?(){}|/]/\\&/g' | paste -sd'|')
  echo "test.sh: running once more: ${first[*]}"
  rm -f "$logs/LastTestsFailed.log"
  local again=0 still
  ctest --output-on-failure -j "$jobs" -L e2e -R "^($pattern)\$" || again=$?
  still=$(failed_tests)
  for name in "${first[@]}"; do
    if [ "$again" -ne 0 ] && { [ -z "$still" ] || grep -qxF "$name" <<<"$still"; }; then
      failures+=("end-to-end: $name — $(failing_line "$logs/LastTest.log" "$name")")
    else
      retried+=("end-to-end (passed on its retry): $name — $(failing_line "$logs/LastTest-e2e-first-try.log" "$name")")
    fi
  done
}

run_unit_group
run_e2e_group

# Groups the configure step left out for want of a tool (never under CI=true,
# where that fails the configure).
if [ -s tests-not-run.txt ]; then
  echo "test.sh: not run, for want of a tool on this machine:"
  sed 's/^/  /' tests-not-run.txt
fi
if [ ${#retried[@]} -gt 0 ]; then
  echo "test.sh: these failed their first try (its log: $build/$logs/LastTest-e2e-first-try.log):" >&2
  printf '  %s\n' "${retried[@]}" >&2
fi
if [ ${#failures[@]} -eq 0 ]; then
  if [ ${#retried[@]} -gt 0 ]; then
    echo "test.sh: every test passed, ${#retried[@]} of them on its retry."
  else
    echo "test.sh: every test passed."
  fi
  exit 0
fi
echo "test.sh: these failed:" >&2
printf '  %s\n' "${failures[@]}" >&2
exit 1
