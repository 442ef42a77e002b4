#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. At the end it names
# every test that failed (one that ran out of time as such, with its budget),
# every end-to-end test that passed only when run a second time (with the line
# its first try failed on), every case that skipped and every test marked
# DISABLED, and every group of tests this machine lacks a tool for; it exits
# non-zero if any test failed.
# A second try that passes does not fail the run: it guards against a machine
# too loaded to keep an end-to-end run's timing, and it is named so that a
# fault that shows one run in two is seen all the same.
# A skipped case checked nothing: it is named wherever it happens, and under
# CI=true, where every tool is installed and nothing has a reason to skip, it
# fails the run, as a group left out for want of a tool fails the configure;
# so does a disabled test. A test without a TIMEOUT of its own has
# KIV_TEST_BUDGET seconds (1500 unless set), and a test that runs out of its
# budget is named with the budget CTest gave it.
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
skipped=()

# The tests of the last CTest run that failed, by name (CTest writes
# "<number>:<name>").
failed_tests() {
  [ -f "$logs/LastTestsFailed.log" ] && sed 's/^[0-9]*://' "$logs/LastTestsFailed.log"
  return 0
}

# run_ctest <console copy> <ctest arguments>...: CTest, its console output
# shown and kept, which alone says which tests it stopped for running out of
# time (its log shows them as any failure).
run_ctest() {
  local copy=$1
  shift
  mkdir -p "$logs"
  rm -f "$logs/LastTestsFailed.log" "$logs/LastTest.log"
  ctest --timeout "$default_budget" "$@" 2>&1 | tee "$copy"
}

# ran_tests: the tests the last CTest run started, by name.
ran_tests() {
  [ -f "$logs/LastTest.log" ] && sed -n 's/^[0-9]*\/[0-9]* Test: //p' "$logs/LastTest.log"
  return 0
}

# Every test has a budget: its TIMEOUT, else the one every CTest run here is
# given (CTest's own default, ten million seconds, would let a hang stop the
# run for good, unreported).
default_budget=${KIV_TEST_BUDGET:-1500}

# listed <question> <test>: what CTest's listing says of a test, or of every
# test: "budget <test>", the seconds CTest gives it; "disabled", the tests
# marked DISABLED, each with its label ("<name><tab><label>"). The tests are
# listed once, before any runs: a listing writes CTest's log afresh.
tests_listed=$logs/tests-listed.json
mkdir -p "$logs"
ctest --show-only=json-v1 >"$tests_listed" 2>/dev/null || true
listed() {
  /usr/bin/python3 -c '
import json, sys
try:
    tests = json.load(open(sys.argv[1])).get("tests", [])
except ValueError:
    tests = []
def prop(test, name, default=None):
    for p in test.get("properties", []):
        if p.get("name") == name:
            return p["value"]
    return default
if sys.argv[3] == "budget":
    budget = float(sys.argv[2])
    for test in tests:
        if test.get("name") == sys.argv[4]:
            budget = prop(test, "TIMEOUT", budget)
    print("%g" % budget)
else:
    for test in tests:
        if prop(test, "DISABLED", False) is True:
            print("%s\t%s" % (test.get("name"), " ".join(prop(test, "LABELS", []))))
' "$tests_listed" "$default_budget" "$@"
}
budget() { listed budget "$1"; }

# timed_out <console copy> <test>: CTest stopped the test at its budget.
timed_out() {
  [ -f "$1" ] || return 1
  awk -v test="$2" '
    /^[ \t]*[0-9]+ - / { sub(/^[ \t]*[0-9]+ - /, ""); if ($0 == test " (Timeout)") found = 1 }
    END { exit !found }
  ' "$1"
}

# test_output <CTest log> <test>: the test's output in the log.
test_output() {
  [ -f "$1" ] || return 0
  awk -v test="$2" '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); mine = ($0 == test); output = 0; next }
    !mine { next }
    /^Output:$/ { output = 1; next }
    /^<end of output>$/ { output = 0; next }
    output && /^-+$/ && !started { next }
    output { started = 1; print }
  ' "$1"
}

# failing_line <CTest log> <test>: the first "FAIL:" line of the test's
# output, else its last line.
failing_line() {
  test_output "$1" "$2" | awk '
    /^FAIL:/ { print; found = 1; exit }
    NF { last = $0 }
    END { if (!found && last != "") print last }
  '
}

# why_failed <console copy> <CTest log> <test>: the line that names how the
# test failed: a test stopped at its budget is named so (its last line says
# only how far it got, and a suite's which case it was in), any other by the
# line it failed on.
why_failed() {
  local last
  if timed_out "$1" "$3"; then
    last=$(test_output "$2" "$3" | sed -n 's/^\[ RUN      \] //p' | tail -1)
    if [ -n "$last" ]; then
      last="in $last"
    else
      last=$(failing_line "$2" "$3")
      last=${last:+its last line: $last}
    fi
    echo "timed out: ran past its budget of $(budget "$3") s${last:+ ($last)}"
  else
    failing_line "$2" "$3"
  fi
}

# The cases of the last CTest run that skipped, each with the reason it gave:
# "<Suite>.<Case>", a tab, the reason.
skipped_cases() {
  [ -f "$logs/LastTest.log" ] || return 0
  awk '
    /^\[ RUN      \] / { reason = ""; next }
    reason_next { reason = $0; reason_next = 0 }
    /: Skipped$/ { reason_next = 1; next }
    /^\[  SKIPPED \] [A-Za-z0-9_\/]+\.[A-Za-z0-9_\/]+/ {
      if (!($4 in seen)) { seen[$4] = 1; print $4 "\t" reason }
    }
  ' "$logs/LastTest.log"
}

# The end-to-end group runs whatever the unit group found: a failing unit test
# must not hide whether the game itself still works end to end.
run_unit_group() {
  local status=0 console=$logs/ctest-unit-console.txt
  run_ctest "$console" --output-on-failure -j "$jobs" -LE e2e || status=$?
  mapfile -t skipped < <(skipped_cases)
  [ "$status" -eq 0 ] && return
  local named=0 name cases line
  while IFS= read -r name; do
    # A test program's suite runs as one test: name the cases in it that failed.
    cases=$(grep -ohE "^\[  FAILED  \] $name\.[A-Za-z0-9_/]+" "$logs/LastTest.log" 2>/dev/null |
      sed 's/^\[  FAILED  \] //' | sort -u || true)
    if timed_out "$console" "$name"; then
      failures+=("unit: $name — $(why_failed "$console" "$logs/LastTest.log" "$name")")
    elif [ -n "$cases" ]; then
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
# try's log is kept. Each test is named by the line it failed on. A test the
# retry did not run has not passed it: a pattern that matched nothing would
# otherwise let CTest report success for it.
run_e2e_group() {
  local console=$logs/ctest-e2e-console.txt first_console=$logs/ctest-e2e-first-try-console.txt
  if run_ctest "$console" --output-on-failure -j "$jobs" -L e2e; then
    return
  fi
  local first=() name pattern
  mapfile -t first < <(failed_tests)
  if [ ${#first[@]} -eq 0 ]; then
    failures+=("end-to-end: ctest itself failed (see above)")
    return
  fi
  cp "$logs/LastTest.log" "$logs/LastTest-e2e-first-try.log"
  cp "$console" "$first_console"
  pattern=$(printf '%s\n' "${first[@]}" | sed 's/[][\.*^$+?(){}|/]/\\&/g' | paste -sd'|')
  echo "test.sh: running once more: ${first[*]}"
  local again=0 still ran first_line
  run_ctest "$console" --output-on-failure -j "$jobs" -L e2e -R "^($pattern)\$" || again=$?
  still=$(failed_tests)
  ran=$(ran_tests)
  for name in "${first[@]}"; do
    first_line=$(why_failed "$first_console" "$logs/LastTest-e2e-first-try.log" "$name")
    if ! grep -qxF -- "$name" <<<"$ran"; then
      failures+=("end-to-end: $name — its retry did not run it (its first try: $first_line)")
    elif [ "$again" -ne 0 ] && { [ -z "$still" ] || grep -qxF -- "$name" <<<"$still"; }; then
      failures+=("end-to-end: $name — $(why_failed "$console" "$logs/LastTest.log" "$name")")
    else
      retried+=("end-to-end (passed on its retry): $name — $first_line")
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
if [ ${#skipped[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] || echo "test.sh: these cases skipped, and checked nothing:"
  for line in "${skipped[@]}"; do
    IFS=$'\t' read -r name reason <<<"$line"
    if [ "${CI:-}" = true ]; then
      failures+=("unit: $name — skipped under CI=true${reason:+: $reason}")
    else
      echo "  $name${reason:+ — $reason}"
    fi
  done
fi
# A test marked DISABLED checked nothing either, and is named as a skip is.
mapfile -t disabled < <(listed disabled)
if [ ${#disabled[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] || echo "test.sh: these tests are disabled, and checked nothing:"
  for line in "${disabled[@]}"; do
    IFS=$'\t' read -r name labels <<<"$line"
    group=unit
    [[ " $labels " != *" e2e "* ]] || group=end-to-end
    if [ "${CI:-}" = true ]; then
      failures+=("$group: $name — disabled under CI=true")
    else
      echo "  $name"
    fi
  done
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
