#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on, every check stopping the run) into
# build-fuzz/, and runs each of them in one of two ways:
#
#   bash scripts/fuzz.sh --check    the test command's run: every input in
#       fuzz/corpus/<target>/ once, then FUZZ_CHECK_RUNS (20000) inputs made
#       from them with seed 1. Nothing else goes in, so the same tree always
#       gives the same verdict.
#   bash scripts/fuzz.sh [SECONDS]  a hunt: each target for SECONDS (60 unless
#       given) from a seed of the moment, starting from fuzz/corpus/<target>/
#       and what earlier hunts found. New inputs that reach new code collect
#       in build-fuzz/corpus/.
#
# Either way an input that breaks a rule or crashes is kept in
# build-fuzz/crashes/<target>/, and the script fails. scripts/build.sh
# installs clang and its run-times.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build-fuzz
targets=(fuzz_line_file fuzz_history fuzz_shortcut fuzz_settings fuzz_filters)
if [[ ${1:-} == --check ]]; then
  mode=check
else
  mode=hunt
  seconds="${1:-60}"
fi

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
# A few code paths depend on where memory lies (pointers compared, buffers
# aligned), which changes from run to run and with it what a seeded run
# explores; where the system lets it, the check keeps the addresses fixed.
fixed=()
if [[ $mode == check ]] && setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed=(setarch "$(uname -m)" -R)
fi
failed=()
summary=()
for target in "${targets[@]}"; do
  crashes="$build/crashes/$target"
  mkdir -p "$crashes"
  log="$build/$target.log"
  if [[ $mode == check ]]; then
    # libFuzzer writes what it finds into the first folder; a fresh one each
    # time keeps earlier runs out of this one.
    found="$build/check/$target"
    rm -rf "$found"
    mkdir -p "$found"
    runs="${FUZZ_CHECK_RUNS:-20000}"
    echo "fuzz: $target, its corpus and $runs runs from seed 1 (inputs that fail go to $crashes/)"
    how=(-seed=1 -runs="$runs" -reload=0)
  else
    found="$build/corpus/$target"
    mkdir -p "$found"
    echo "fuzz: $target for ${seconds}s (inputs that fail go to $crashes/)"
    how=(-max_total_time="$seconds")
  fi
  if "${fixed[@]}" "$build/fuzz/$target" "${how[@]}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$crashes/" "$found" "fuzz/corpus/$target" >"$log" 2>&1; then
    done_runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    summary+=("$target: ${done_runs:-?} runs, ${rate:-?} per second")
  else
    tail -n 40 "$log" >&2
    failed+=("$target")
    summary+=("$target: FAILED, input kept in $crashes/")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  echo "fuzz: mend the code, then add the input to fuzz/corpus/<target>/ so that every run replays it" >&2
  exit 1
fi
