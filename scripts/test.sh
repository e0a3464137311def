#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then with
# ThreadSanitizer runs the tests that start threads (label "threads"); headless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/tsan.supp}

scripts/setup.sh test
(cd build/test && ctest --output-on-failure -j "$(nproc)" --timeout 300)

echo "ThreadSanitizer run (tests that start threads):"
scripts/setup.sh tsan
(cd build/tsan && ctest --output-on-failure -j "$(nproc)" --timeout 300 -L threads)
