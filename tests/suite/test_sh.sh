#!/usr/bin/env bash
# test.sh over a stand-in project: its install and build scripts are stubs, the
# build a CMake project of stand-in tests run by the real CTest and listed by
# the suite machinery (SuiteTests.cmake): a test program whose suite fails one
# case or skips one, one that crashes as its suites are listed, one whose
# suite, a test per case, hangs in a case past its budget, a test without a
# budget of its own that hangs, end-to-end runs that fail, pass, fail once and
# pass their retry, hang past their budget, are gone by their retry (alone, or
# beside another that fails again), or are marked DISABLED, a group left out
# for want of a tool. test.sh must run both groups, name each failure by its
# case or by the line it failed on, a timeout as one with the budget CTest
# gave it, an end-to-end pass on the retry with its first try's line, a retry
# that did not run its test as a failure, and each skipped case and disabled
# test (a failure under CI=true); and exit non-zero only when a test failed.
# The stand-ins that must not run out of time have budgets a loaded machine
# fits; those that hang, budgets a hang outlasts.
# usage: test_sh.sh <test.sh> <tests/support folder>
set -uo pipefail
test_sh=$1
support=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

root=$work/root
mkdir -p "$root/scripts" "$work/project" "$work/bin"
cp "$test_sh" "$root/test.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/scripts/install-deps.sh"
cat >"$root/scripts/build.sh" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
cmake -S "$FAKE_PROJECT" -B "$KIV_BUILD_DIR" >/dev/null
STUB

# A GoogleTest program of one suite, whose case fails when FAKE_UNIT=fail and
# whose other case skips when FAKE_SKIP=yes, as GoogleTest reports them.
cat >"$work/bin/tests_fake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --gtest_list_tests ]; then printf 'Suite.\n  Case\n  Other\n'; exit 0; fi
echo "[ RUN      ] Suite.Other"
if [ "$FAKE_SKIP" = yes ]; then
  echo "/src/tests/Suite.cpp:12: Skipped"
  echo "no display for a window"
  echo "[  SKIPPED ] Suite.Other (0 ms)"
else
  echo "[       OK ] Suite.Other (0 ms)"
fi
echo "[ RUN      ] Suite.Case"
if [ "$FAKE_UNIT" = fail ]; then
  echo "[  FAILED  ] Suite.Case (0 ms)"
  echo "[  FAILED  ] 1 test, listed below:"
  echo "[  FAILED  ] Suite.Case"
  exit 1
fi
echo "[       OK ] Suite.Case (0 ms)"
if [ "$FAKE_SKIP" = yes ]; then
  echo "[  SKIPPED ] 1 test, listed below:"
  echo "[  SKIPPED ] Suite.Other"
fi
exit 0
FAKE
# A test program whose case hangs when FAKE_HANG=yes; it runs the cases its
# filter names, as GoogleTest does.
cat >"$work/bin/tests_hanging" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --gtest_list_tests ]; then printf 'Hanging.\n  Before\n  Case\n'; exit 0; fi
filter=${1#--gtest_filter=}
if [ "$filter" != Hanging.Case ]; then
  printf '[ RUN      ] Hanging.Before\n[       OK ] Hanging.Before (0 ms)\n'
fi
[ "$filter" = Hanging.Before ] && exit 0
echo "[ RUN      ] Hanging.Case"
[ "$FAKE_HANG" = yes ] && exec sleep 300
echo "[       OK ] Hanging.Case (0 ms)"
FAKE
# A test with no budget of its own, which hangs when FAKE_UNBUDGETED=yes.
cat >"$work/bin/unbudgeted" <<'FAKE'
#!/usr/bin/env bash
echo "waiting for a page"
[ "$FAKE_UNBUDGETED" = yes ] && exec sleep 300
exit 0
FAKE
# A test program that crashes before any test runs when FAKE_CRASH=yes.
cat >"$work/bin/tests_crashing" <<'FAKE'
#!/usr/bin/env bash
[ "$FAKE_CRASH" = yes ] && kill -SEGV $$
[ "$1" = --gtest_list_tests ] && printf 'Crashing.\n  Case\n'
exit 0
FAKE
# An end-to-end run: e2e <name> <pass|fail|flaky|hang|gone> <failing line>; a
# flaky one fails its first try only; one that hangs says how far it got and
# runs on past its budget; one that is gone fails, and is no test any more for
# the next CTest run. Each run is written down.
cat >"$work/bin/e2e" <<'FAKE'
#!/usr/bin/env bash
echo "$1" >>"$FAKE_STATE/ran"
echo "starting the game"
case $2 in
pass) exit 0 ;;
flaky) [ -e "$FAKE_STATE/$1.tried" ] && exit 0; touch "$FAKE_STATE/$1.tried" ;;
hang) echo "key l: 37094 pixels changed"; exec sleep 300 ;;
gone) touch "$FAKE_STATE/$1.gone" ;;
esac
echo "$3"
echo "the game's stderr: nothing"
exit 1
FAKE
chmod +x "$work/bin/"* "$root/scripts/"*

cat >"$work/project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()
include([==[$support/SuiteTests.cmake]==])
include([==[$support/TestTools.cmake]==])
foreach(program tests_fake tests_crashing tests_hanging)
  add_executable(\${program} IMPORTED)
  set_target_properties(\${program} PROPERTIES IMPORTED_LOCATION "$work/bin/\${program}")
endforeach()
kiv_add_suite_tests(tests_fake LABEL base)
kiv_add_suite_tests(tests_crashing LABEL base)
kiv_add_suite_tests(tests_hanging LABEL base PROPERTIES TIMEOUT 10 EACH_CASE Hanging)
add_test(NAME unbudgeted COMMAND [==[$work/bin/unbudgeted]==])
# Under CI=true a missing tool fails the configure (configure_under_ci.sh).
if(NOT "\$ENV{CI}" STREQUAL "true")
  kiv_find_test_tools(_tool "the stand-in group" kiv-a-tool-no-machine-has)
endif()
foreach(run game_e2e effects_e2e robot_e2e slow_e2e)
  add_test(NAME \${run} COMMAND [==[$work/bin/e2e]==] \${run} "\$ENV{FAKE_\${run}}" "FAIL: \${run} failed here")
  set_tests_properties(\${run} PROPERTIES LABELS e2e TIMEOUT 120)
endforeach()
set_tests_properties(slow_e2e PROPERTIES TIMEOUT 10)
# A test marked DISABLED when FAKE_DISABLED=yes.
add_test(NAME off_e2e COMMAND [==[$work/bin/e2e]==] off_e2e pass "")
set_tests_properties(off_e2e PROPERTIES LABELS e2e TIMEOUT 120)
if("\$ENV{FAKE_DISABLED}" STREQUAL "yes")
  set_tests_properties(off_e2e PROPERTIES DISABLED TRUE)
endif()
# A test that is there for CTest's first run only.
file(WRITE "\${CMAKE_BINARY_DIR}/gone_e2e.cmake" "
if(NOT EXISTS [==[\$ENV{FAKE_STATE}/gone_e2e.gone]==])
  add_test(gone_e2e [==[$work/bin/e2e]==] gone_e2e [==[\$ENV{FAKE_gone_e2e}]==] [==[FAIL: gone_e2e failed here]==])
  set_tests_properties(gone_e2e PROPERTIES LABELS e2e TIMEOUT 120)
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "\${CMAKE_BINARY_DIR}/gone_e2e.cmake")
EOF

failed=0
fail() { echo "FAILED ($case): $*" >&2; failed=1; }

# case; the stand-ins' settings; test.sh's exit; the lines test.sh must show,
# "|" between them; the lines it must not show
cases=(
  "faults;FAKE_UNIT=fail FAKE_CRASH=yes FAKE_game_e2e=flaky FAKE_effects_e2e=fail;1;unit: Suite.Case|\
unit: tests_crashing_LIST_FAILED|end-to-end: effects_e2e — FAIL: effects_e2e failed here|\
end-to-end (passed on its retry): game_e2e — FAIL: game_e2e failed here|\
the stand-in group: no kiv-a-tool-no-machine-has on the PATH"
  "unit-case;FAKE_UNIT=fail;1;unit: Suite.Case"
  "retry-only;FAKE_game_e2e=flaky;0;\
end-to-end (passed on its retry): game_e2e — FAIL: game_e2e failed here|every test passed, 1 of them on its retry."
  "timeouts;FAKE_HANG=yes FAKE_slow_e2e=hang;1;\
unit: Hanging.Case — timed out: ran past its budget of 10 s (in Hanging.Case)|\
end-to-end: slow_e2e — timed out: ran past its budget of 10 s (its last line: key l: 37094 pixels changed);\
unit: Hanging.Before|unit: Hanging —"
  "no-budget-of-its-own;FAKE_UNBUDGETED=yes KIV_TEST_BUDGET=10;1;\
unit: unbudgeted — timed out: ran past its budget of 10 s (its last line: waiting for a page)"
  "retry-ran-nothing;FAKE_gone_e2e=gone;1;\
end-to-end: gone_e2e — its retry did not run it (its first try: FAIL: gone_e2e failed here)"
  "retry-ran-another;FAKE_gone_e2e=gone FAKE_effects_e2e=fail;1;\
end-to-end: gone_e2e — its retry did not run it (its first try: FAIL: gone_e2e failed here)|\
end-to-end: effects_e2e — FAIL: effects_e2e failed here;passed on its retry"
  "disabled;FAKE_DISABLED=yes;0;these tests are disabled, and checked nothing:|  off_e2e|every test passed."
  "disabled-under-ci;FAKE_DISABLED=yes CI=true;1;end-to-end: off_e2e — disabled under CI=true"
  "skipped;FAKE_SKIP=yes;0;these cases skipped, and checked nothing:|  Suite.Other — no display for a window|\
every test passed."
  "skipped-under-ci;FAKE_SKIP=yes CI=true;1;unit: Suite.Other — skipped under CI=true: no display for a window"
)
for row in "${cases[@]}"; do
  IFS=';' read -r case settings want_exit want_lines unwanted_lines <<<"$row"
  state=$work/$case
  mkdir -p "$state"
  # shellcheck disable=SC2086
  env -u CI -u KIV_TEST_BUDGET FAKE_PROJECT="$work/project" KIV_BUILD_DIR="$state/build" KIV_JOBS=2 FAKE_STATE="$state" \
    FAKE_UNIT=pass FAKE_CRASH=no FAKE_HANG=no FAKE_SKIP=no FAKE_game_e2e=pass FAKE_effects_e2e=pass \
    FAKE_robot_e2e=pass FAKE_slow_e2e=pass FAKE_gone_e2e=pass FAKE_UNBUDGETED=no FAKE_DISABLED=no $settings \
    "$root/test.sh" >"$state/out" 2>&1
  got_exit=$?
  [ "$got_exit" -eq "$want_exit" ] || fail "test.sh exited $got_exit, not $want_exit"
  # Both groups ran, whatever the unit group found.
  grep -qx robot_e2e "$state/ran" || fail "the end-to-end group did not run"
  IFS='|' read -ra lines <<<"$want_lines"
  for line in "${lines[@]}"; do
    grep -qF -- "$line" "$state/out" || fail "test.sh does not say \"$line\""
  done
  if [ -n "$unwanted_lines" ]; then
    IFS='|' read -ra lines <<<"$unwanted_lines"
    for line in "${lines[@]}"; do
      ! grep -qF -- "$line" "$state/out" || fail "test.sh says \"$line\""
    done
  fi
  # Tests are named by name or case, never by CTest's numbers, and a pass is not named.
  ! grep -qE "^  [a-z-]+: [0-9]+:|ctest itself failed|robot_e2e —" "$state/out" || fail "test.sh names a test wrongly"
  # A skip is named only where one happened.
  [[ "$settings" == *FAKE_SKIP=yes* ]] || ! grep -q "skipped" "$state/out" || fail "test.sh names a skip that did not happen"
  [[ "$settings" == *FAKE_DISABLED=yes* ]] || ! grep -q "disabled" "$state/out" || fail "test.sh names a disabled test that is not"
  if [ "$failed" -eq 1 ]; then
    sed 's/^/  | /' "$state/out" >&2
    exit 1
  fi
done
# Every test the suite machinery registers has a budget of its own, the
# program's or the machinery's: none is left to the budget test.sh gives.
case=budgets
unbudgeted=$(cd "$work/unit-case/build" && ctest --show-only=json-v1 | /usr/bin/python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if not any(p["name"] == "TIMEOUT" for p in test.get("properties", [])):
        print(test["name"])')
[ "$unbudgeted" = unbudgeted ] || fail "the tests without a budget of their own: $(paste -sd' ' <<<"$unbudgeted")"
[ "$failed" -eq 0 ] || exit 1
echo "PASS: test.sh names every failure, timeout with its budget, retried pass, skip and disabled test, and runs both groups"
