#!/usr/bin/env bash
# Transfer benchmark of `jov-kelmor-cli cp` (not a test). Starts the loopback
# bench drive server of the test kit, then times the upload and the download
# of one 1 GiB file and of 1,000 files of 64 KiB, by the client and by
# parallel curl sending the same bytes to the same server (16 MiB parts, 4 at
# a time, for the large file; 16 files at a time for the small ones), each
# the best of BENCH_RUNS runs (default 3). The
# last line gives the client's throughput as a percentage of curl's and the
# client's peak resident memory during the 1 GiB transfers:
#   upload-1g X% download-1g Y% upload-small Z% download-small W% peak-mib M
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZIB_BUILD_DIR:-build}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
./scripts/build.sh --target jov-kelmor-cli bench_drive_server
cli="$PWD/$build_dir/src/main/jov-kelmor-cli"
server_bin="$PWD/$build_dir/zib-core/tests/testkit/bench_drive_server/bench_drive_server"

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/bench-drive.XXXXXX")
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" "$work/server-data" >"$work/port" &
server_pid=$!
for _ in $(seq 1 200); do
  [[ -s "$work/port" ]] && break
  sleep 0.05
done
port=$(head -n1 "$work/port")
[[ -n "$port" ]] || { echo "bench server did not start" >&2; exit 1; }
endpoint="http://127.0.0.1:$port"
base="$endpoint/v1/instances/bench/spaces/space/files"

export HOME="$work/home" KELMOR_ENDPOINT="$endpoint" KELMOR_REGION=bench KELMOR_AUTH_MODE=aksk \
  KELMOR_ACCESS_KEY=BENCHKEY KELMOR_SECRET_KEY=bench-secret
mkdir -p "$HOME"

echo "preparing data in $work" >&2
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/big.bin"
mkdir -p "$work/small" "$work/chunks"
head -c $((1000 * 65536)) /dev/urandom | split -b 65536 -a 4 -d - "$work/small/f"
split -b $((16 * 1024 * 1024)) -a 3 -d "$work/big.bin" "$work/chunks/c"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Runs the command, polling its peak resident size (KiB) into $peak_kib.
peak_kib=0
run_measured() {
  "$@" >"$work/last.out" 2>"$work/last.err" &
  local pid=$! hwm
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$hwm" && "$hwm" -gt "$peak_kib" ]] && peak_kib=$hwm
    sleep 0.02
  done
  if ! wait "$pid"; then
    echo "failed: $*" >&2
    cat "$work/last.out" "$work/last.err" >&2
    exit 1
  fi
}

# Each figure is the best of $runs runs, so that other work on the machine
# weighs as little as possible on either side. Downloads land in a fresh
# folder on every run, for both sides: what a run wrote is removed (untimed)
# before the next one.
runs=${BENCH_RUNS:-3}
fresh_dir=""
reset_fresh_dir() {
  if [[ -n "$fresh_dir" ]]; then rm -rf "$fresh_dir"; mkdir -p "$fresh_dir"; fi
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

time_client() {  # label, cp arguments...
  local label=$1; shift
  local t0 t1 i
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    t0=$(now); run_measured "$cli" cp "$@"; t1=$(now)
    client_time[$label]=$(best "${client_time[$label]:-}" "$(elapsed "$t0" "$t1")")
  done
}

time_curl() {  # label, parallel limit, config file
  local t0 t1 i
  sed -i '$d' "$3"  # the last entry needs no "next"
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    t0=$(now); curl -sS --no-progress-meter --fail --parallel --parallel-max "$2" -K "$3"; t1=$(now)
    curl_time[$1]=$(best "${curl_time[$1]:-}" "$(elapsed "$t0" "$t1")")
  done
}

declare -A client_time curl_time

# curl configurations: the same bytes to the same routes.
upload_id=$(curl -sS --fail -X POST "$base/curl/big.bin:initiateMultipart" | sed -E 's/.*"UploadId":"([^"]+)".*/\1/')
: >"$work/up-big.cfg"; n=1
for chunk in "$work"/chunks/c*; do
  printf 'url = "%s/curl/big.bin:uploadPart?uploadId=%s&partNumber=%d"\nupload-file = "%s"\noutput = "/dev/null"\nnext\n' \
    "$base" "$upload_id" "$n" "$chunk" >>"$work/up-big.cfg"
  n=$((n + 1))
done
: >"$work/up-small.cfg"
for file in "$work"/small/f*; do
  printf 'url = "%s/curl/small/%s"\nupload-file = "%s"\nrequest = "POST"\noutput = "/dev/null"\nnext\n' \
    "$base" "$(basename "$file")" "$file" >>"$work/up-small.cfg"
done

echo "uploads" >&2
mkdir -p "$work/curl-down/small" "$work/client-down"
time_curl upload-1g 4 "$work/up-big.cfg"
peak_kib=0
time_client upload-1g "$work/big.bin" "kelmor://bench/space/client/big.bin"
peak_upload=$peak_kib
time_curl upload-small 16 "$work/up-small.cfg"
time_client upload-small --recursive "$work/small" "kelmor://bench/space/client/small/"

# Downloads of what the client uploaded.
size=$((1024 * 1024 * 1024)); part=$((16 * 1024 * 1024))
: >"$work/down-big.cfg"; offset=0; n=1
while ((offset < size)); do
  printf 'url = "%s/client/big.bin"\nrange = "%d-%d"\noutput = "%s/curl-down/big/big.part-%d"\nnext\n' \
    "$base" "$offset" $((offset + part - 1)) "$work" "$n" >>"$work/down-big.cfg"
  offset=$((offset + part)); n=$((n + 1))
done
: >"$work/down-small.cfg"
for file in "$work"/small/f*; do
  printf 'url = "%s/client/small/%s"\noutput = "%s/curl-down/small/%s"\nnext\n' \
    "$base" "$(basename "$file")" "$work" "$(basename "$file")" >>"$work/down-small.cfg"
done

echo "downloads" >&2
fresh_dir="$work/curl-down/big"
time_curl download-1g 4 "$work/down-big.cfg"
fresh_dir="$work/client-down/big"
peak_kib=0
time_client download-1g "kelmor://bench/space/client/big.bin" "$work/client-down/big/big.bin"
peak_download=$peak_kib
cmp "$work/big.bin" "$work/client-down/big/big.bin"
fresh_dir="$work/curl-down/small"
time_curl download-small 16 "$work/down-small.cfg"
fresh_dir="$work/client-down/small"
time_client download-small --recursive "kelmor://bench/space/client/small/" "$work/client-down/small"
diff -r "$work/small" "$work/client-down/small" >/dev/null
fresh_dir=""

percent() { awk -v c="${curl_time[$1]}" -v k="${client_time[$1]}" 'BEGIN { printf "%d", 100 * c / k }'; }
for label in upload-1g download-1g upload-small download-small; do
  printf '%-15s client %6.2fs  curl %6.2fs\n' "$label" "${client_time[$label]}" "${curl_time[$label]}" >&2
done
peak=$(( (peak_upload > peak_download ? peak_upload : peak_download) / 1024 ))
echo "upload-1g $(percent upload-1g)% download-1g $(percent download-1g)% upload-small $(percent upload-small)% download-small $(percent download-small)% peak-mib $peak"
