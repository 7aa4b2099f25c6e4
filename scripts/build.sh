#!/usr/bin/env bash
# Configures (once) and builds the tree into build/ with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZIB_BUILD_DIR:-build}
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja >&2
fi
cmake --build "$build_dir" "$@" >&2
