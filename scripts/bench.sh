#!/usr/bin/env bash
# Builds Orvenda 2 with the default preset (into build/) and runs the
# benchmarks at the largest session (32,767 meteors) offscreen, printing the
# Google Benchmark table and then a summary of every median with its target
# and its ratio to the plain read()/write() or empty-loop baseline.
#
#   scripts/bench.sh                                  everything (about 3 minutes)
#   scripts/bench.sh --benchmark_filter='^Open/'      any Google Benchmark option
#   scripts/bench.sh --no-memory-probe                without the peak memory process
#   scripts/bench.sh --convertcheck [--chart N] ...   ConvertPoint against its
#       step-by-step reference on every whole-twip position of the nine charts
#       (2.6 billion; about 6 CPU minutes here, spread over all cores; options
#       of tools/convertcheck); exits non-zero at the first difference
#
# The benchmarks read the charts from maps/ of this checkout and write their
# files into a temporary folder that is removed afterwards. See
# docs/performance.md for the figures and what dominates each.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
if [ "${1:-}" = "--convertcheck" ]; then
    shift
    cmake --build --preset default -j "$(nproc)" --target orvenda_convertcheck
    exec build/tools/convertcheck/orvenda_convertcheck "$@"
fi
missing=$(sed -n 's/^ORVENDA_BENCH_MISSING:INTERNAL=//p' build/CMakeCache.txt)
if [ -n "$missing" ]; then
    echo "bench.sh: the benchmarks need ${missing//;/ and }: run scripts/setup-deps.sh" >&2
    exit 2
fi
cmake --build --preset default -j "$(nproc)" --target orvenda_bench
export QT_QPA_PLATFORM=offscreen
export ORVENDA_BENCH_ROOT="$PWD"
exec build/bench/orvenda_bench "$@"
