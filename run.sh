#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the shipped content.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
if ! "$root/scripts/build.sh"; then
  echo "run.sh: the build failed (the errors are above); the game was not started." >&2
  exit 1
fi
build=${KIV_BUILD_DIR:-$root/build}
exec "$build/runtree/Bin/Game"
