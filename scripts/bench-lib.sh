# Shared by the transfer benchmarks (scripts/bench-*.sh); sourced, not run.
# The caller sets `work` (scratch folder), `cli` (client executable) and
# `server_bin`, then calls bench_start_server; timings accumulate in the
# arrays client_time and curl_time, keyed by label.

declare -A client_time curl_time
server_pid=""
server_data=""
bench_cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work" ${server_data:+"$server_data"}
}

# Starts the bench server on a free port of 127.0.0.1 and sets `endpoint`.
# The server keeps what it receives in memory-backed storage when there is
# room (BENCH_SERVER_DIR, default /dev/shm), as a remote service would: on
# the client's own disk, every flush the client makes (the checkpoint of a
# resumable transfer) would also wait for the server's writes.
bench_start_server() {
  local parent=${BENCH_SERVER_DIR:-/dev/shm}
  if [[ -d "$parent" && -w "$parent" ]] && (( $(df -Pk "$parent" | awk 'NR == 2 {print $4}') > 4 * 1024 * 1024 )); then
    server_data=$(mktemp -d "$parent/bench-server.XXXXXX")
  else
    server_data="$work/server-data"
  fi
  "$server_bin" "$server_data" >"$work/port" &
  server_pid=$!
  for _ in $(seq 1 200); do
    [[ -s "$work/port" ]] && break
    sleep 0.05
  done
  local port
  port=$(head -n1 "$work/port")
  [[ -n "$port" ]] || { echo "bench server did not start" >&2; exit 1; }
  endpoint="http://127.0.0.1:$port"
}

# One 1 GiB file cut into chunks of the given size for curl (also the
# ranges curl downloads), and 1,000 files of 64 KiB.
bench_prepare_data() {  # chunk size in bytes
  chunk_size=$1
  echo "preparing data in $work" >&2
  head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/big.bin"
  mkdir -p "$work/small" "$work/chunks"
  head -c $((1000 * 65536)) /dev/urandom | split -b 65536 -a 4 -d - "$work/small/f"
  split -b "$1" -a 3 -d "$work/big.bin" "$work/chunks/c"
}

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
# folder on every run, for both sides: what a run wrote (`fresh_dir`, and
# the folders listed in `scratch_dirs`) is removed (untimed) before the
# next one.
runs=${BENCH_RUNS:-3}
fresh_dir=""
scratch_dirs=()
reset_fresh_dir() {
  local dir
  for dir in "${scratch_dirs[@]}"; do rm -rf "$dir"; done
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

# curl entries that fetch `size` bytes of a URL in ranges of `part` bytes
# into numbered files of a folder.
ranged_curl_config() {  # url, size, part, output folder, config file
  local offset=0 n=1 last
  : >"$5"
  while ((offset < $2)); do
    last=$((offset + $3 - 1)); ((last < $2)) || last=$(($2 - 1))
    printf 'url = "%s"\nrange = "%d-%d"\noutput = "%s/big.part-%d"\nnext\n' \
      "$1" "$offset" "$last" "$4" "$n" >>"$5"
    offset=$((offset + $3)); n=$((n + 1))
  done
}

# One curl entry per file: the URL is the prefix and the file name, then
# the extra lines, where {path} stands for the file's path and {name} for
# its name.
curl_file_config() {  # config file, URL prefix, extra lines, files...
  local config=$1 prefix=$2 extra=$3 file name lines
  shift 3
  : >"$config"
  for file in "$@"; do
    name=$(basename "$file")
    lines=${extra//\{path\}/$file}
    lines=${lines//\{name\}/$name}
    printf 'url = "%s/%s"\n%s\nnext\n' "$prefix" "$name" "$lines" >>"$config"
  done
}

# The timed runs, once the caller has written $work/up-big.cfg (the chunks
# as parts) and set `base` (objects the client wrote are under
# "$base/client/"), the arrays big_args and small_args (cp options of the
# large and the small transfers) and, when the small uploads need one more
# curl line, small_upload_extra. Client and curl move the same bytes to and
# from the same server; the results are checked byte for byte. Sets
# peak_upload and peak_download.
bench_sequence() {  # remote prefix of the client's objects ("zib://bench/client")
  local remote=$1
  curl_file_config "$work/up-small.cfg" "$base/curl/small" "upload-file = \"{path}\"
output = \"/dev/null\"${small_upload_extra:+
$small_upload_extra}" "$work"/small/f*
  echo "uploads" >&2
  mkdir -p "$work/curl-down/small" "$work/client-down"
  time_curl upload-1g 4 "$work/up-big.cfg"
  peak_kib=0
  time_client upload-1g "${big_args[@]}" "$work/big.bin" "$remote/big.bin"
  peak_upload=$peak_kib
  time_curl upload-small 16 "$work/up-small.cfg"
  time_client upload-small --recursive "${small_args[@]}" "$work/small" "$remote/small/"

  # Downloads of what the client uploaded.
  ranged_curl_config "$base/client/big.bin" $((1024 * 1024 * 1024)) "$chunk_size" "$work/curl-down/big" \
    "$work/down-big.cfg"
  curl_file_config "$work/down-small.cfg" "$base/client/small" "output = \"$work/curl-down/small/{name}\"" \
    "$work"/small/f*
  echo "downloads" >&2
  fresh_dir="$work/curl-down/big"
  time_curl download-1g 4 "$work/down-big.cfg"
  fresh_dir="$work/client-down/big"
  peak_kib=0
  time_client download-1g "${big_args[@]}" "$remote/big.bin" "$work/client-down/big/big.bin"
  peak_download=$peak_kib
  cmp "$work/big.bin" "$work/client-down/big/big.bin"
  fresh_dir="$work/curl-down/small"
  time_curl download-small 16 "$work/down-small.cfg"
  fresh_dir="$work/client-down/small"
  time_client download-small --recursive "${small_args[@]}" "$remote/small/" "$work/client-down/small"
  diff -r "$work/small" "$work/client-down/small" >/dev/null
  fresh_dir=""
}

# The per-label lines on standard error and the summary line on standard
# output; the peaks are in KiB.
bench_report() {  # peak of the upload, peak of the download
  percent() { awk -v c="${curl_time[$1]}" -v k="${client_time[$1]}" 'BEGIN { printf "%d", 100 * c / k }'; }
  local label
  for label in upload-1g download-1g upload-small download-small; do
    printf '%-15s client %6.2fs  curl %6.2fs\n' "$label" "${client_time[$label]}" "${curl_time[$label]}" >&2
  done
  local peak=$(( ($1 > $2 ? $1 : $2) / 1024 ))
  echo "upload-1g $(percent upload-1g)% download-1g $(percent download-1g)% upload-small $(percent upload-small)% download-small $(percent download-small)% peak-mib $peak"
}
