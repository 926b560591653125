#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, every check stopping the run) into
# build-fuzz/, and runs each for SECONDS (60 unless given), starting from
# its seed corpus in fuzz/corpus/. New inputs that reach new code collect in
# build-fuzz/corpus/; an input that breaks a rule or crashes is kept in
# build-fuzz/crashes/<target>/, and the script fails. scripts/build.sh
# installs clang and its run-times.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
build=build-fuzz
targets=(fuzz_line_file fuzz_history fuzz_shortcut fuzz_settings)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; bash scripts/build.sh installs it" >&2
  exit 1
fi
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_TESTING=OFF -DKELVRO_BUILD_BENCH=OFF -DKELVRO_BUILD_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Leaks are not what these runs look for, and Qt keeps some caches to the end.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  log="$build/$target.log"
  echo "fuzz: $target for ${seconds}s (inputs that fail go to $crashes/)"
  if "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    summary+=("$target: ${runs:-?} runs, ${rate:-?} per second")
  else
    tail -n 40 "$log" >&2
    failed+=("$target")
    summary+=("$target: FAILED, input kept in $crashes/")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
