#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan, UBSan and libFuzzer in a build
# folder of their own: build.sh <source root> <fuzz build folder>.
# The folder must belong to no other CMake project: two projects in one
# folder overwrite each other's Makefiles and caches.
set -euo pipefail
root=$1
build=$2
jobs=${KIV_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
fi
configure() {
  cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
    -DKIV_FUZZ=ON -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF "${launcher[@]}"
}

# The compiler checks of a configure step have failed on a heavily loaded
# machine and passed in the same folder run alone: a failed configure is
# tried once more from an empty folder. The first failure's output and
# CMake's own error log stay in this run's output, and in the folder as
# first-configure-failure.log.
log=$(mktemp)
first=$(mktemp)
trap 'rm -f "$log" "$first"' EXIT
if ! configure >"$log" 2>&1; then
  {
    echo "fuzz/build.sh: the configure step failed; its output:"
    cat "$log"
    for kept in "$build/CMakeFiles/CMakeError.log" "$build/CMakeFiles/CMakeConfigureLog.yaml"; do
      if [ -f "$kept" ]; then
        echo "--- $kept:"
        cat "$kept"
      fi
    done
  } >"$first"
  cat "$first" >&2
  echo "fuzz/build.sh: configuring once more from an empty folder" >&2
  rm -rf "$build"
  mkdir -p "$build"
  cp "$first" "$build/first-configure-failure.log"
  if ! configure >"$log" 2>&1; then
    cat "$log" >&2
    echo "fuzz/build.sh: the configure step failed twice; the fuzz targets were not built." >&2
    exit 1
  fi
fi
cmake --build "$build" -j "$jobs" --target fuzz_targets
