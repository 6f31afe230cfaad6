#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build-fuzz/ (configured the
# first time only) and runs the named targets, each from its committed seeds for the same
# number of seconds, at most jobs of them at once:
#   scripts/fuzz.sh [-t seconds] [-j jobs] [-c] target...      (no target: every target)
#   -j  targets run side by side (default: the number of cores); the rest wait for a free one
#   -c  also list the functions each target reached (libFuzzer's -print_coverage)
# An input that runs longer than 25 seconds counts as a hang (libFuzzer's own limit, 20
# minutes, would outlast most runs). New inputs go to build-fuzz/corpus/<target>, findings to
# build-fuzz/findings/<target>/, the whole output to build-fuzz/logs/<target>.log; a line per
# target sums up runs, coverage and findings. Exits non-zero when any target crashed, leaked,
# hung or ran out of memory. A finding's full allocation stacks: see fuzz/AsanOptions.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=180
jobs=$(nproc)
coverage=0
input_timeout=25
while getopts "t:j:c" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) coverage=1 ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build=build-fuzz
if [ ! -f $build/CMakeCache.txt ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S . -B $build -DZZ_FUZZ=ON -DZZ_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -nE 's/^ *(zz_add_fuzz_target\(NAME|add_executable\() *([A-Za-z0-9_]+).*/\2/p' fuzz/*/CMakeLists.txt)
fi
cmake --build $build -j "${ZZ_JOBS:-4}" --target "${targets[@]}"

# The targets make their scratch folders in here; a target stopped for running out of memory
# cannot remove its own, so this goes however the run ends.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo /tmp )/zz-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run_target() {
  local target=$1 status=0
  mkdir -p $build/corpus/"$target" $build/findings/"$target"
  local seeds=()
  [ -d $build/fuzz/seeds/"$target" ] && seeds=($build/fuzz/seeds/"$target")
  ZZ_FUZZ_SCRATCH=$scratch UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    $build/fuzz/"$target" -max_total_time="$seconds" -timeout=$input_timeout -print_final_stats=1 \
    -print_coverage=$coverage -artifact_prefix=$build/findings/"$target"/ $build/corpus/"$target" "${seeds[@]}" \
    >$build/logs/"$target".log 2>&1 || status=$?
  echo $status >$build/logs/"$target".status
}

mkdir -p $build/logs
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  status=$(cat $build/logs/"$target".status)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  # libFuzzer also keeps inputs slower than 10 s (slow-unit-*): worth a look, not a failure.
  findings=$(find $build/findings/"$target" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find $build/findings/"$target" -type f -name 'slow-unit-*' | wc -l)
  printf '%-28s exit %d, %s runs, %s, %d finding(s), %d slow input(s), log %s\n' "$target" "$status" \
    "${runs:-?}" "${last:-no coverage line}" "$findings" "$slow" "$log"
  [ "$status" -eq 0 ] && [ "$findings" -eq 0 ] || failed=1
done
exit $failed
