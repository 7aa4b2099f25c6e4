#!/usr/bin/env bash
# Installs what is missing, builds, and runs jov-kelmor-cli with the arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target jov-kelmor-cli
exec "$root/${ZIB_BUILD_DIR:-build}/src/main/jov-kelmor-cli" "$@"
