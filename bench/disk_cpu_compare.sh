#!/usr/bin/env bash
# Sets the disk routine and the processor workers beside reference measurements:
#   disk: three rounds of the routine with 512 MiB and of fio writing and reading the same path
#         with the same transfer shape, the order alternating; the medians must be within 10%
#         of fio's;
#   processor: three rounds of the worker run and of a bare loop of the work unit on every
#         online processor for 10 s each; the medians of units per processor second must be
#         within 3%;
#   then one benchmark run for the multi/single ratio.
# Usage: bench/disk_cpu_compare.sh [FOLDER]   (FOLDER defaults to /var/tmp; it must not be tmpfs)
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-/var/tmp}
fstype=$(stat -f -c %T "$folder")
if [ "$fstype" = tmpfs ] || [ "$fstype" = ramfs ]; then
  echo "$folder is on $fstype: pick a folder on a disk" >&2
  exit 2
fi

if ! command -v fio >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends fio
fi

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRALIX_BENCHMARKS=ON \
  -DPRALIX_TESTS=OFF >/dev/null
ninja -C build-bench -j4 pralix_perf_probe >/dev/null
probe=build-bench/bench/pralix_perf_probe

path="$folder/pralix-compare-$$.tmp"
trap 'rm -f "$path"' EXIT

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
# fio's bandwidth of one direction in MB/s (1 MB = 1,000,000 bytes).
fio_mbs() {
  local dir=$1
  shift
  fio --output-format=json "$@" | python3 -c \
    "import json,sys; print(round(json.load(sys.stdin)['jobs'][0]['$dir']['bw_bytes'] / 1e6))"
}
# Passes when $1 is within $3 percent of $2.
within() { python3 -c "import sys; a,b,p=map(float,sys.argv[1:]); sys.exit(abs(a-b) > b*p/100)" "$@"; }

echo "folder: $folder ($fstype, $(df -h --output=source "$folder" | tail -1))"
pw=() pr=() fw=() fr=()
common=(--name=compare --filename="$path" --bs=8M --size=512M --direct=1 --ioengine=psync
  --iodepth=1)
run_routine() {
  read -r w r < <("$probe" disk "$path" 512)
  pw+=("$w") pr+=("$r")
  rm -f "$path"
}
run_fio() {
  fw+=("$(fio_mbs write "${common[@]}" --rw=write --end_fsync=1)")
  fr+=("$(fio_mbs read "${common[@]}" --rw=read)")
  rm -f "$path"
}
for round in 1 2 3; do
  # The order alternates, as in the processor rounds below.
  rm -f "$path"
  if [ "$round" -eq 2 ]; then run_fio; run_routine; else run_routine; run_fio; fi
  echo "round $round: Pralix write ${pw[-1]} read ${pr[-1]} MB/s; fio write ${fw[-1]} read ${fr[-1]} MB/s"
done

n=$(nproc)
# Each processor run prints its units and the processor seconds it used; the comparison is of
# units per processor second, which other load on the machine does not move, and the counts
# are shown beside it.
cw=() cb=() rw=() rb=()
run_cpu() {
  local kind=$1 units secs
  read -r units secs < <("$probe" "$kind" "$n" 10)
  printf '%s %s\n' "$units" "$(python3 -c "import sys; print(round(int(sys.argv[1]) / float(sys.argv[2])))" "$units" "$secs")"
}
for round in 1 2 3; do
  # The order alternates so that a drift in the machine's other load weighs on both alike.
  if [ "$round" -eq 2 ]; then order=(bare workers); else order=(workers bare); fi
  for kind in "${order[@]}"; do
    read -r units rate < <(run_cpu "$kind")
    if [ "$kind" = workers ]; then cw+=("$units") rw+=("$rate"); else cb+=("$units") rb+=("$rate"); fi
  done
  echo "round $round: worker run ${cw[-1]} units (${rw[-1]}/processor s), bare loop ${cb[-1]} units (${rb[-1]}/processor s) on $n threads"
done

suite=$(TMPDIR="$folder" "$probe" suite)
echo "benchmark: $suite"

logical=$(nproc --all)
physical=$(lscpu -p=CORE,SOCKET | grep -v '^#' | sort -u | wc -l)

status=0
check() {
  local what=$1 ours=$2 ref=$3 pct=$4
  if within "$ours" "$ref" "$pct"; then verdict=ok; else verdict=FAIL; status=1; fi
  printf '%-10s Pralix %s, reference %s (%s%% allowed): %s\n' "$what" "$ours" "$ref" "$pct" "$verdict"
}
check write "$(median "${pw[@]}")" "$(median "${fw[@]}")" 10
check read "$(median "${pr[@]}")" "$(median "${fr[@]}")" 10
check processor "$(median "${rw[@]}")" "$(median "${rb[@]}")" 3
echo "units in 10 s on $n threads: worker run $(median "${cw[@]}"), bare loop $(median "${cb[@]}") (medians)"
python3 -c "import json,sys; r=json.loads(sys.argv[1]); print(f\"multi/single: {r['cpu_multi']}/{r['cpu_single']} = {r['cpu_multi']/r['cpu_single']:.2f} with {r['threads']} threads; processors: {sys.argv[2]} logical, {sys.argv[3]} physical\")" \
  "$suite" "$logical" "$physical"
exit $status
