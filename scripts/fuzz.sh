#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan in build-fuzz/ (configured the
# first time only) and runs the named targets side by side, each from its committed seeds for
# the same number of seconds:
#   scripts/fuzz.sh [-t seconds] [-c] target...      (no target: every target)
#   -c  also list the functions each target reached (libFuzzer's -print_coverage)
# New inputs go to build-fuzz/corpus/<target>, findings to build-fuzz/findings/<target>/, the
# whole output to build-fuzz/logs/<target>.log; a line per target sums up runs, coverage and
# findings. Exits non-zero when any target crashed, leaked, hung or ran out of memory. A
# finding's full allocation stacks: see fuzz/AsanOptions.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=180
coverage=0
while getopts "t:c" option; do
  case $option in
    t) seconds=$OPTARG ;;
    c) coverage=1 ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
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

mkdir -p $build/logs
pids=()
for target in "${targets[@]}"; do
  mkdir -p $build/corpus/"$target" $build/findings/"$target"
  seeds=()
  [ -d $build/fuzz/seeds/"$target" ] && seeds=($build/fuzz/seeds/"$target")
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    $build/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 -print_coverage=$coverage \
    -artifact_prefix=$build/findings/"$target"/ $build/corpus/"$target" "${seeds[@]}" \
    >$build/logs/"$target".log 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log=$build/logs/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  # libFuzzer also keeps inputs slower than 10 s (slow-unit-*): worth a look, not a failure.
  findings=$(find $build/findings/"$target" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find $build/findings/"$target" -type f -name 'slow-unit-*' | wc -l)
  printf '%-28s exit %d, %s runs, %s, %d finding(s), %d slow input(s), log %s\n' "$target" $status \
    "${runs:-?}" "${last:-no coverage line}" "$findings" "$slow" "$log"
  [ $status -eq 0 ] && [ "$findings" -eq 0 ] || failed=1
done
exit $failed
