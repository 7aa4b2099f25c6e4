#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh
./scripts/build.sh
# Two tests per core: many end-to-end cases spend their time waiting on a
# child process, a socket or a deadline, and would leave a core idle.
jobs=$(( $(nproc 2>/dev/null || echo 2) * 2 ))
ctest --test-dir "${ZIB_BUILD_DIR:-build}" --output-on-failure -j "$jobs"
