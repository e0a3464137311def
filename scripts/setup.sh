#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [test|tsan|fuzz|release|packages|fuzz-packages]   test: AddressSanitizer
# and UndefinedBehaviorSanitizer (CI); tsan: ThreadSanitizer (CI; only the test programs that hold
# tests labelled "threads", and what they run); fuzz: the libFuzzer harnesses with clang (for
# scripts/fuzz.sh; the tests have clang read one of them); release: optimised, for
# running the program and the benchmarks; packages: only the installing; fuzz-packages: the same
# with clang. Idempotent; quiet when nothing needs doing.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-test}
targets=()
packages=(cmake ninja-build g++ ccache pkg-config qt6-base-dev libqt6printsupport6 libxcb1-dev
          qt6-translations-l10n sqlite3 libgtest-dev libgmock-dev libbenchmark-dev
          libpcre2-dev libgmp-dev libmpfr-dev tzdata fonts-noto-cjk xvfb xauth poppler-utils
          xdotool lld openbox imagemagick clang)
# clang alone reads a harness in the tests; building the fuzzers needs its runtime too.
case "$flavour" in fuzz|fuzz-packages) packages+=(libclang-rt-14-dev) ;; esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The build fetches the SQL engine ocilite is built on with npm (cmake/bundled_engine.cmake); a
# machine may have npm from elsewhere than Debian.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# The sanitizer builds keep line tables only: a sanitizer's report still names every frame's
# file and line, and the compiler spends a sixth less than with full debug information. They are
# built whole more often than file by file, so they take larger batches, which read the common
# headers fewer times.
sanitizer_build=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DTARNWICK_UNITY_BATCH=32)
case "$flavour" in
    packages|fuzz-packages) exit 0 ;;
    test) build_dir=build/test; options=(-DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON
                                         -DTARNWICK_BUILD_BENCH=OFF "${sanitizer_build[@]}") ;;
    tsan) build_dir=build/tsan; options=(-DCMAKE_BUILD_TYPE=Debug -DTARNWICK_TSAN=ON
                                         -DTARNWICK_BUILD_BENCH=OFF "${sanitizer_build[@]}")
          targets=(--target tarnwick_threaded_tests) ;;
    fuzz) build_dir=build/fuzz; options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
                                         -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_FUZZ=ON
                                         -DTARNWICK_BUILD_TESTS=OFF -DTARNWICK_BUILD_BENCH=OFF)
          targets=(--target tarnwick_fuzz_targets) ;;
    release) build_dir=build/release; options=(-DCMAKE_BUILD_TYPE=Release -DTARNWICK_SANITIZE=OFF
                                               -DTARNWICK_BUILD_TESTS=OFF) ;;
    *) echo "usage: $0 [test|tsan|fuzz|release|packages|fuzz-packages]" >&2; exit 2 ;;
esac

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the clone, and a hash without the clone's folder, let a fresh clone reuse
# what an earlier one compiled (debug info then names files relative to the build folder).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir" "${targets[@]}" -- --quiet
