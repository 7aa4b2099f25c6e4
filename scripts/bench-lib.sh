# Shared by the transfer benchmarks (scripts/bench-*.sh); sourced, not run.
# The caller sets `work` (scratch folder), `cli` (client executable) and
# `server_bin`, then calls bench_start_server; timings accumulate in the
# arrays client_time, curl_time and rclone_time (wall seconds of the best
# run) and client_cpu, curl_cpu, rclone_cpu (CPU seconds of that run), keyed
# by label.

declare -A client_time curl_time rclone_time client_cpu curl_cpu rclone_cpu
server_pid=""
server_data=""
rclone_server_pid=""
rclone_server_data=""
bench_cleanup() {
  local pid
  for pid in "$server_pid" "$rclone_server_pid"; do
    if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work" ${server_data:+"$server_data"} ${rclone_server_data:+"$rclone_server_data"}
}

# Starts the bench server on a free port of 127.0.0.1 and sets `endpoint`.
# The server keeps what it receives in memory-backed storage when there is
# room (BENCH_SERVER_DIR, default /dev/shm), as a remote service would: on
# the client's own disk, every flush the client makes (the checkpoint of a
# resumable transfer) would also wait for the server's writes.
bench_start_server() {
  start_server "$server_bin" server
  server_pid=$started_pid server_data=$started_data endpoint=$started_endpoint
}

# Starts one server binary; sets started_pid, started_data, started_endpoint.
start_server() {  # binary, name
  local parent=${BENCH_SERVER_DIR:-/dev/shm}
  if [[ -d "$parent" && -w "$parent" ]] && (( $(df -Pk "$parent" | awk 'NR == 2 {print $4}') > 4 * 1024 * 1024 )); then
    started_data=$(mktemp -d "$parent/bench-$2.XXXXXX")
  else
    started_data="$work/$2-data"
  fi
  "$1" "$started_data" >"$work/$2.port" &
  started_pid=$!
  for _ in $(seq 1 200); do
    [[ -s "$work/$2.port" ]] && break
    sleep 0.05
  done
  local port
  port=$(head -n1 "$work/$2.port")
  [[ -n "$port" ]] || { echo "bench server $1 did not start" >&2; exit 1; }
  started_endpoint="http://127.0.0.1:$port"
}

# rclone, the peer a user would pick, as a second reference. It speaks the
# common object-storage dialect, so it runs against the bench object server
# (path style; signatures are not checked there). Installed here when
# missing: the tests never need it.
bench_setup_rclone() {  # object server endpoint
  if ! command -v rclone >/dev/null; then
    echo "installing rclone" >&2
    if [[ $(id -u) -eq 0 ]]; then apt-get install -y -qq rclone >&2; else sudo apt-get install -y -qq rclone >&2; fi
  fi
  export RCLONE_CONFIG_BENCH_TYPE=s3 RCLONE_CONFIG_BENCH_PROVIDER=Other RCLONE_CONFIG_BENCH_ENDPOINT="$1" \
    RCLONE_CONFIG_BENCH_ACCESS_KEY_ID=BENCHKEY RCLONE_CONFIG_BENCH_SECRET_ACCESS_KEY=bench-secret \
    RCLONE_CONFIG_BENCH_FORCE_PATH_STYLE=true RCLONE_CONFIG=/dev/null
  rclone_remote="bench:bench/rclone"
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

# Runs the command; sets last_wall (seconds), last_cpu (user + system
# seconds) and raises $peak_kib to the command's peak resident size (KiB).
peak_kib=0
run_measured() {
  local t0 t1
  t0=$(now)
  if ! /usr/bin/time -o "$work/last.time" -f "%U %S %M" "$@" >"$work/last.out" 2>"$work/last.err"; then
    echo "failed: $*" >&2
    cat "$work/last.out" "$work/last.err" >&2
    exit 1
  fi
  t1=$(now)
  last_wall=$(elapsed "$t0" "$t1")
  local user system rss
  read -r user system rss < <(tail -n1 "$work/last.time")
  last_cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  ((rss > peak_kib)) && peak_kib=$rss
  return 0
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

# Keeps the run's wall and CPU time under the label when it is the best
# run so far.
keep_best() {  # wall array name, cpu array name, label
  local -n walls=$1 cpus=$2
  if [[ -z "${walls[$3]:-}" ]] || awk -v a="$last_wall" -v b="${walls[$3]}" 'BEGIN { exit !(a < b) }'; then
    walls[$3]=$last_wall
    cpus[$3]=$last_cpu
  fi
}

time_client() {  # label, cp arguments...
  local label=$1; shift
  local i
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    run_measured "$cli" cp "$@"
    keep_best client_time client_cpu "$label"
  done
}

time_curl() {  # label, parallel limit, config file
  local i
  sed -i '$d' "$3"  # the last entry needs no "next"
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    run_measured curl -sS --no-progress-meter --fail --parallel --parallel-max "$2" -K "$3"
    keep_best curl_time curl_cpu "$1"
  done
}

time_rclone() {  # label, rclone arguments...
  local label=$1; shift
  local i
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    run_measured env -u AWS_CA_BUNDLE rclone --s3-no-check-bucket "$@"
    keep_best rclone_time rclone_cpu "$label"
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
# curl line, small_upload_extra, and has called bench_setup_rclone. Client,
# curl and rclone move the same bytes; the results are checked byte for
# byte. Sets peak_upload and peak_download.
bench_sequence() {  # remote prefix of the client's objects ("zib://bench/client")
  local remote=$1
  local part_mib="$((chunk_size / 1024 / 1024))M"  # rclone reads a bare number as KiB
  local rclone_big=(--s3-upload-cutoff "$part_mib" --s3-chunk-size "$part_mib" --s3-upload-concurrency 4
    --multi-thread-streams 4 --multi-thread-cutoff "$part_mib")
  local rclone_small=(--transfers 16 --checkers 16)
  curl_file_config "$work/up-small.cfg" "$base/curl/small" "upload-file = \"{path}\"
output = \"/dev/null\"${small_upload_extra:+
$small_upload_extra}" "$work"/small/f*
  echo "uploads" >&2
  mkdir -p "$work/curl-down/small" "$work/client-down"
  time_curl upload-1g 4 "$work/up-big.cfg"
  peak_kib=0
  time_client upload-1g "${big_args[@]}" "$work/big.bin" "$remote/big.bin"
  peak_upload=$peak_kib
  time_rclone upload-1g copyto --no-check-dest "${rclone_big[@]}" "$work/big.bin" "$rclone_remote/big.bin"
  time_curl upload-small 16 "$work/up-small.cfg"
  time_client upload-small --recursive "${small_args[@]}" "$work/small" "$remote/small/"
  time_rclone upload-small copy --no-check-dest "${rclone_small[@]}" "$work/small" "$rclone_remote/small"

  # Downloads of what the client (and rclone) uploaded.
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
  fresh_dir="$work/rclone-down/big"
  time_rclone download-1g copyto "${rclone_big[@]}" "$rclone_remote/big.bin" "$fresh_dir/big.bin"
  cmp "$work/big.bin" "$fresh_dir/big.bin"
  fresh_dir="$work/curl-down/small"
  time_curl download-small 16 "$work/down-small.cfg"
  fresh_dir="$work/client-down/small"
  time_client download-small --recursive "${small_args[@]}" "$remote/small/" "$work/client-down/small"
  diff -r "$work/small" "$work/client-down/small" >/dev/null
  fresh_dir="$work/rclone-down/small"
  time_rclone download-small copy "${rclone_small[@]}" "$rclone_remote/small" "$fresh_dir"
  diff -r "$work/small" "$fresh_dir" >/dev/null
  fresh_dir=""
}

# The 1 GiB file downloaded the default way (`cp` without options: one
# GET into one file) by the client and by one curl doing the same (one GET,
# one stream, one file) from the same server, each the best of $runs runs,
# both checked byte for byte.
bench_default_download() {  # remote object ("zib://bench/client/big.bin"), its URL
  local label=download-1g-default i
  fresh_dir="$work/client-down/default"
  time_client "$label" "$1" "$fresh_dir/big.bin"
  cmp "$work/big.bin" "$fresh_dir/big.bin"
  fresh_dir="$work/curl-down/default"
  for ((i = 0; i < runs; i++)); do
    reset_fresh_dir
    run_measured curl -sS --no-progress-meter --fail -o "$fresh_dir/big.bin" "$2"
    keep_best curl_time curl_cpu "$label"
  done
  cmp "$work/big.bin" "$fresh_dir/big.bin"
  rm -rf "$work/client-down/default" "$fresh_dir"
  fresh_dir=""
}

# The default download's line on standard error (wall seconds and CPU
# seconds per GiB of each side) and its ratios, the client's over curl's,
# on standard output (below 1: the client took less).
bench_default_report() {
  local label=download-1g-default
  ratio() { awk -v k="$1" -v p="$2" 'BEGIN { if (p > 0) printf "%.2f", k / p; else print "inf" }'; }
  local wall cpu
  wall=$(ratio "${client_time[$label]}" "${curl_time[$label]}")
  cpu=$(ratio "${client_cpu[$label]}" "${curl_cpu[$label]}")
  printf '%-20s wall client %6.2fs  curl %6.2fs | cpu/GiB client %6.2fs  curl %6.2fs\n' "$label" \
    "${client_time[$label]}" "${curl_time[$label]}" "${client_cpu[$label]}" "${curl_cpu[$label]}" >&2
  echo "$label vs-curl wall-ratio $wall cpu-ratio $cpu"
}

# The per-label lines on standard error (wall seconds, and CPU seconds per
# GiB moved) and the summary line on standard output; the peaks are in KiB.
bench_report() {  # peak of the upload, peak of the download
  # Ours as a percentage of the peer's throughput.
  percent() {  # peer wall array name, label
    local -n peer=$1
    awk -v p="${peer[$2]}" -v k="${client_time[$2]}" 'BEGIN { printf "%d", 100 * p / k }'
  }
  per_gib() {  # cpu seconds, label
    local gib=1
    [[ $2 == *small ]] && gib=$(awk 'BEGIN { print 1000 * 65536 / 1073741824 }')
    awk -v c="$1" -v g="$gib" 'BEGIN { printf "%.2f", c / g }'
  }
  local label
  for label in upload-1g download-1g upload-small download-small; do
    printf '%-15s wall client %6.2fs  curl %6.2fs  rclone %6.2fs | cpu/GiB client %6.2fs  curl %6.2fs  rclone %6.2fs\n' \
      "$label" "${client_time[$label]}" "${curl_time[$label]}" "${rclone_time[$label]}" \
      "$(per_gib "${client_cpu[$label]}" "$label")" "$(per_gib "${curl_cpu[$label]}" "$label")" \
      "$(per_gib "${rclone_cpu[$label]}" "$label")" >&2
  done
  local peak=$(( ($1 > $2 ? $1 : $2) / 1024 ))
  echo "upload-1g $(percent curl_time upload-1g)% download-1g $(percent curl_time download-1g)%" \
    "upload-small $(percent curl_time upload-small)% download-small $(percent curl_time download-small)%" \
    "peak-mib $peak vs-rclone up-1g $(percent rclone_time upload-1g)% down-1g $(percent rclone_time download-1g)%" \
    "up-small $(percent rclone_time upload-small)% down-small $(percent rclone_time download-small)%"
}

# The memory of recursive batches over many tiny files: N files of a few
# bytes each (1,000 per folder, made by one split per folder), then one run
# each of a recursive upload (planned, and with --no-manifest), a sync with
# nothing to do (without and with --delete), a recursive download and a
# recursive remote move of the same tree. Prints one line per case with the
# peak resident size and that peak per 1,000 files.
bench_scale_files() {  # folder, count
  local folder=$1 count=$2 first=0 n
  while ((first < count)); do
    n=$((count - first < 1000 ? count - first : 1000))
    mkdir -p "$folder/d$((first / 1000))"
    seq "$first" $((first + n - 1)) | split -l 1 -a 3 -d - "$folder/d$((first / 1000))/f"
    first=$((first + n))
  done
}

bench_scale_case() {  # files, label, client arguments...
  local files=$1 label=$2
  shift 2
  peak_kib=0
  run_measured "$cli" "$@"
  printf 'scale %-8d %-10s peak-mib %6.1f  kib-per-1000-files %8.1f  wall %7.2fs\n' "$files" "$label" \
    "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$peak_kib" -v n="$files" 'BEGIN { print k * 1000 / n }')" "$last_wall"
}

bench_scale() {  # remote prefix ("zib://bench/scale"), comma-separated counts
  local remote=$1 count
  local counts
  IFS=, read -r -a counts <<<"$2"
  for count in "${counts[@]}"; do
    echo "scale: $count files" >&2
    rm -rf "$work/scale-up" "$work/scale-down"
    bench_scale_files "$work/scale-up" "$count"
    bench_scale_case "$count" cp-up cp --recursive --batch-concurrency 16 "$work/scale-up" "$remote/$count/"
    bench_scale_case "$count" cp-up-nm cp --recursive --no-manifest --batch-concurrency 16 "$work/scale-up" \
      "$remote/$count-nm/"
    bench_scale_case "$count" sync-noop sync --batch-concurrency 16 "$work/scale-up" "$remote/$count/"
    bench_scale_case "$count" sync-delete sync --delete --force --confirm "$remote/$count/" --batch-concurrency 16 \
      "$work/scale-up" "$remote/$count/"
    bench_scale_case "$count" cp-down cp --recursive --batch-concurrency 16 "$remote/$count/" "$work/scale-down"
    diff -r "$work/scale-up" "$work/scale-down" >/dev/null
    bench_scale_case "$count" mv-remote mv --recursive --force --confirm "$remote/$count/" --batch-concurrency 16 \
      "$remote/$count/" "$remote/$count-moved/"
  done
  rm -rf "$work/scale-up" "$work/scale-down"
}
