#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then with
# ThreadSanitizer runs the tests that start threads (label "threads"); headless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export QT_QPA_PLATFORM=offscreen
# The leak check matches its fontconfig suppression by module, which needs no symbols, yet the
# first frame it looks at is the allocator's, and symbolising that reads the debug information
# of every module loaded: more than half a second of processor in each test process that drew
# text. So the run symbolises nothing, and the entries that failed run once more with symbols
# for reports a person can read. A freed block waits in a quarantine of 64 MB rather than 256
# before it is handed out again: a test that churns memory otherwise touches fresh pages for
# every block, a fifth of its processor in page faults, for a window few stale reads outlast.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:symbolize=0:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/tsan.supp}

scripts/setup.sh test
if ! (cd build/test && ctest --output-on-failure -j "$(nproc)" --timeout 300); then
    echo "The failed entries once more, with symbols:"
    (cd build/test && ASAN_OPTIONS=${ASAN_OPTIONS//symbolize=0/symbolize=1} \
         ctest --rerun-failed --output-on-failure -j "$(nproc)" --timeout 300) || true
    exit 1
fi

echo "ThreadSanitizer run (tests that start threads):"
scripts/setup.sh tsan
(cd build/tsan && ctest --output-on-failure -j "$(nproc)" --timeout 300 -L threads)
