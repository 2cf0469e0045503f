#!/usr/bin/env bash
# One command: install what is missing, build, and start Orvenda 2.
# The program finds its charts in maps/ below the working directory, so it
# is started from the repository's top folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh run
# The program alone: no tests, benchmarks or developer tools.
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"
exec ./build-app/main_window/orvenda2 "$@"
