#!/usr/bin/env bash
# Transfer benchmark of `jov-kelmor-cli cp` (not a test). Starts the loopback
# bench drive server of the test kit, then times the upload and the download
# of one 1 GiB file and of 1,000 files of 64 KiB, by the client and by
# parallel curl sending the same bytes to the same server (16 MiB parts, 4 at
# a time, for the large file; 16 files at a time for the small ones), each
# the best of BENCH_RUNS runs (default 3). rclone, which cannot speak the
# drive API, moves the same files to and from the bench object server of
# the test kit as a second reference (installed when missing). The last
# line gives the client's throughput as a percentage of curl's, the
# client's peak resident memory during the 1 GiB transfers, and the
# throughput as a percentage of rclone's:
#   upload-1g X% download-1g Y% upload-small Z% download-small W% peak-mib M vs-rclone up-1g A% down-1g B% up-small C% down-small D%
# With BENCH_SCALE=10000,100000 (or --scale 10000,100000) it measures memory
# instead: for each count, that many tiny files go up with a recursive cp,
# through a sync with nothing to do and down with a recursive cp, one run
# each, and a line per case gives the client's peak resident memory and
# that peak per 1,000 files.
set -euo pipefail
scale=${BENCH_SCALE:-}
if [[ ${1:-} == --scale ]]; then scale=${2:?--scale needs counts such as 10000,100000}; fi
cd "$(dirname "$0")/.."
build_dir=${ZIB_BUILD_DIR:-build}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
./scripts/build.sh --target jov-kelmor-cli bench_drive_server bench_object_server
cli="$PWD/$build_dir/src/main/jov-kelmor-cli"
server_bin="$PWD/$build_dir/zib-core/tests/testkit/bench_drive_server/bench_drive_server"

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/bench-drive.XXXXXX")
source scripts/bench-lib.sh
trap bench_cleanup EXIT

bench_start_server
base="$endpoint/v1/instances/bench/spaces/space/files"

export HOME="$work/home" KELMOR_ENDPOINT="$endpoint" KELMOR_REGION=bench KELMOR_AUTH_MODE=aksk \
  KELMOR_ACCESS_KEY=BENCHKEY KELMOR_SECRET_KEY=bench-secret
mkdir -p "$HOME"
if [[ -n "$scale" ]]; then
  bench_scale "kelmor://bench/space/scale" "$scale"
  exit 0
fi

bench_prepare_data $((16 * 1024 * 1024))

big_args=()
small_args=()
small_upload_extra='request = "POST"'

# The chunks as the parts of one multipart upload.
upload_id=$(curl -sS --fail -X POST "$base/curl/big.bin:initiateMultipart" | sed -E 's/.*"UploadId":"([^"]+)".*/\1/')
: >"$work/up-big.cfg"; n=1
for chunk in "$work"/chunks/c*; do
  printf 'url = "%s/curl/big.bin:uploadPart?uploadId=%s&partNumber=%d"\nupload-file = "%s"\noutput = "/dev/null"\nnext\n' \
    "$base" "$upload_id" "$n" "$chunk" >>"$work/up-big.cfg"
  n=$((n + 1))
done

start_server "$PWD/$build_dir/zib-core/tests/testkit/bench_object_server/bench_object_server" rclone-server
rclone_server_pid=$started_pid rclone_server_data=$started_data
bench_setup_rclone "$started_endpoint"
bench_sequence "kelmor://bench/space/client"
bench_report "$peak_upload" "$peak_download"
