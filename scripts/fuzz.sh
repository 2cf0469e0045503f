#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded
# time on top of its committed corpus.
#
#   scripts/fuzz.sh            # every target, FUZZ_SECONDS (default 60) each
#   FUZZ_SECONDS=600 scripts/fuzz.sh session_file
#
# Exits non-zero when a target crashes or fails a check. The crashing input is
# kept in <build>/artifacts/ (build: FUZZ_BUILD_DIR, default build-fuzz); copy
# it into fuzz/regressions/<target>/ and the reliability tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
compiler="${FUZZ_CXX:-clang++-14}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(session_file number_text)
fi

bash scripts/setup-deps.sh
if ! command -v "$compiler" >/dev/null; then
    echo "fuzz.sh: $compiler not found (Debian packages clang-14 and libclang-rt-14-dev)" >&2
    exit 2
fi

cmake -S fuzz -B "$build_dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"

artifacts="$build_dir/artifacts"
mkdir -p "$artifacts"

# Runs one target for the time given; its output goes to <build>/<target>.log.
run_target() {
    local target=$1 max_len seeds regressions work inputs log
    case "$target" in
        session_file) max_len=2048 ;;  # six records and a partial one
        number_text) max_len=256 ;;
        *) echo "fuzz.sh: unknown target $target" >&2; return 2 ;;
    esac
    if [ ! -x "$build_dir/${target}_fuzzer" ]; then
        echo "fuzz.sh: ${target}_fuzzer was not built (see the configure warning above)" >&2
        return 2
    fi
    seeds="fuzz/corpus/$target"
    regressions="fuzz/regressions/$target"
    # New inputs go to a scratch corpus in the build folder, never into the repository.
    work="$build_dir/corpus/$target"
    mkdir -p "$work"
    inputs=("$work" "$seeds")
    if [ -d "$regressions" ]; then
        inputs+=("$regressions")
    fi
    log="$build_dir/$target.log"
    ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        "$build_dir/${target}_fuzzer" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "${inputs[@]}" >"$log" 2>&1
}

# The targets run side by side, one core each.
declare -A jobs
for target in "${targets[@]}"; do
    echo "=== $target: ${seconds}s"
    run_target "$target" &
    jobs[$target]=$!
done
status=0
for target in "${targets[@]}"; do
    log="$build_dir/$target.log"
    if wait "${jobs[$target]}"; then
        echo "--- $target"
        grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
    else
        status=1
        echo "fuzz.sh: $target FAILED; last lines of $log:" >&2
        tail -n 40 "$log" >&2 || true
        echo "fuzz.sh: crashing input(s):" >&2
        ls -1 "$artifacts"/"$target"-* >&2 || true
        echo "fuzz.sh: copy it into fuzz/regressions/$target/ to keep it as a regression test" >&2
    fi
done
exit "$status"
