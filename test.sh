#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh
./scripts/build.sh
# Three tests per core: many end-to-end cases spend their time waiting on a
# child process, a socket or a deadline; with two per core a two-core
# machine still left a sixth of its time idle.
jobs=$(( $(nproc 2>/dev/null || echo 2) * 3 ))
ctest --test-dir "${ZIB_BUILD_DIR:-build}" --output-on-failure -j "$jobs"
