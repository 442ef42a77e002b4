#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; at the end it names
# every test that failed, and exits non-zero if any did.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${KIV_BUILD_DIR:-$root/build}
cd "$build"
jobs=${KIV_JOBS:-$(nproc)}

# The end-to-end group runs whatever the unit group found: a failing unit test
# must not hide whether the game itself still works end to end.
failures=()
run_group() {
  local group=$1
  shift
  rm -f Testing/Temporary/LastTestsFailed.log
  if ctest --output-on-failure -j "$jobs" "$@"; then
    return
  fi
  local named=0 line name cases
  if [ -f Testing/Temporary/LastTestsFailed.log ]; then
    while IFS= read -r line; do
      name=${line#*:}
      # A test program's suite runs as one test: name the cases in it that failed.
      cases=$(grep -ohE "^\[  FAILED  \] $name\.[A-Za-z0-9_/]+" Testing/Temporary/LastTest.log 2>/dev/null |
        sed 's/^\[  FAILED  \] //' | sort -u || true)
      if [ -n "$cases" ]; then
        while IFS= read -r line; do failures+=("$group: $line"); done <<<"$cases"
      else
        failures+=("$group: $name")
      fi
      named=1
    done <Testing/Temporary/LastTestsFailed.log
  fi
  [ "$named" -eq 1 ] || failures+=("$group: ctest itself failed (see above)")
}

run_group "unit" -LE e2e
# The end-to-end runs drive the real game, its X server and the web engine's
# own processes; one that fails is run once more, and the failure stays in the log.
run_group "end-to-end" -L e2e --repeat until-pass:2

if [ ${#failures[@]} -eq 0 ]; then
  echo "test.sh: every test passed."
  exit 0
fi
echo "test.sh: these failed:" >&2
printf '  %s\n' "${failures[@]}" >&2
exit 1
