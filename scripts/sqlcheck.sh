#!/usr/bin/env bash
# Runs ocilite's query generator (tests/ocilite/query_generator) for SECONDS over the seeds from
# SEED (default 1) on an optimised build, printing each failing query reduced and a count.
# Usage: scripts/sqlcheck.sh SECONDS [SEED] [--all] [--class NAME]...   --all: also the classes
# still left out; --class NAME: that one of them (grammar.h names them).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
    echo "usage: $0 SECONDS [SEED] [--all] [--class NAME]..." >&2
    exit 2
fi
scripts/setup.sh packages
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# A build folder of its own: the release build leaves the tests out, and this needs their code.
cmake -S . -B build/sqlcheck -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_SANITIZE=OFF \
      -DTARNWICK_BUILD_BENCH=OFF >/dev/null
cmake --build build/sqlcheck --target sqlcheck -- --quiet
exec build/sqlcheck/bin/sqlcheck "$@"
