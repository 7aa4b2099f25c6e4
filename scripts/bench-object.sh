#!/usr/bin/env bash
# Transfer benchmark of `jov-zib-cli cp` (not a test). Starts the loopback
# bench object server of the test kit, then times the upload and the
# download of one 1 GiB file and of 1,000 files of 64 KiB, by the client and
# by parallel curl sending the same bytes to the same server, each the best
# of BENCH_RUNS runs (default 3). The 1 GiB file goes resumable
# (`--checkpoint`: 20 MiB parts or ranges, 4 at a time), and so does curl
# (20 MiB parts or ranges, 4 at a time); the small files go 16 at a time on
# both sides. rclone moves the same files to and from the same server as a
# second reference (installed when missing). The last line gives the
# client's throughput as a percentage of curl's, the client's peak resident
# memory during the 1 GiB transfers, and the throughput as a percentage of
# rclone's:
#   upload-1g X% download-1g Y% upload-small Z% download-small W% peak-mib M vs-rclone up-1g A% down-1g B% up-small C% down-small D%
# The line before it compares the default download of the 1 GiB file (`cp`
# without options: one GET into one file) with one curl fetching it the same
# way, as the client's wall time and CPU time over curl's:
#   download-1g-default vs-curl wall-ratio R cpu-ratio C
#
# With BENCH_SCALE=10000,100000 (or --scale 10000,100000) it measures memory
# instead: for each count, that many tiny files go up with a recursive cp
# (planned, and with --no-manifest), through a sync with nothing to do
# (without and with --delete), down with a recursive cp and to another
# prefix with a recursive mv, one run each, and a line per case gives the
# client's peak resident memory and that peak per 1,000 files.
set -euo pipefail
scale=${BENCH_SCALE:-}
if [[ ${1:-} == --scale ]]; then scale=${2:?--scale needs counts such as 10000,100000}; fi
cd "$(dirname "$0")/.."
build_dir=${ZIB_BUILD_DIR:-build}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
./scripts/build.sh --target jov-zib-cli bench_object_server
# BENCH_CLI measures another build of the client (an earlier one, say).
cli=${BENCH_CLI:-"$PWD/$build_dir/src/main/jov-zib-cli"}
server_bin="$PWD/$build_dir/zib-core/tests/testkit/bench_object_server/bench_object_server"
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/bench-object.XXXXXX")
source scripts/bench-lib.sh
trap bench_cleanup EXIT

bench_start_server
base="$endpoint/bench"
export HOME="$work/home" ZIB_ENDPOINT="$endpoint" ZIB_REGION=bench ZIB_ACCESS_KEY=BENCHKEY \
  ZIB_SECRET_KEY=bench-secret
unset ZIB_PROFILE ZIB_CONFIG_PATH ZIB_CREDENTIALS_PATH ZIB_OUTPUT ZIB_CONTROL_ENDPOINT
mkdir -p "$HOME"
if [[ -n "$scale" ]]; then
  bench_scale "zib://bench/scale" "$scale"
  exit 0
fi
part=$((20 * 1024 * 1024))
bench_prepare_data "$part"
scratch_dirs=("$work/checkpoints")
big_args=(--checkpoint --checkpoint-dir "$work/checkpoints" --multipart-concurrency 4)
small_args=(--batch-concurrency 16)

# The chunks as the parts of one multipart upload.
upload_id=$(curl -sS --fail -X POST "$base/curl/big.bin?uploads" | sed -nE 's/.*<UploadId>([^<]+)<.*/\1/p')
: >"$work/up-big.cfg"; n=1
for chunk in "$work"/chunks/c*; do
  printf 'url = "%s/curl/big.bin?partNumber=%d&uploadId=%s"\nupload-file = "%s"\noutput = "/dev/null"\nnext\n' \
    "$base" "$n" "$upload_id" "$chunk" >>"$work/up-big.cfg"
  n=$((n + 1))
done

bench_setup_rclone "$endpoint"
bench_sequence "zib://bench/client"
bench_default_download "zib://bench/client/big.bin" "$base/client/big.bin"
bench_default_report
bench_report "$peak_upload" "$peak_download"
