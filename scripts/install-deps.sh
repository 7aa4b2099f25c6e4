#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing. Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libtomlplusplus-dev
  libyaml-cpp-dev libpugixml-dev libcpp-httplib-dev liblzma-dev
  libutf8proc-dev libfmt-dev libgtest-dev cmake ninja-build ccache g++ pkg-config
  # The completion scripts are loaded into real shells by the tests.
  bash zsh fish
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# Node.js and npm run the MCP interop tests; a machine may already carry a
# newer Node.js that bundles npm, so only their commands are looked for.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >&2
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
