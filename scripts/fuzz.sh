#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build/fuzz (scripts/setup.sh fuzz) and runs them
# (not part of CI, whose tests only have clang read one harness).
# Usage: scripts/fuzz.sh [target] [seconds]   target: text_decoder, regex, sql_splitter, ocilite,
# scheme, tool_command, table_ref_scan, ddl_dictionary or all (default all, one after another);
# seconds per target, default 600.
# The growing corpus lives in build/fuzz/corpus/<target> (seeded from fuzz/corpus/<target>);
# a finding is written to build/fuzz/findings/<target>/ and ends the run with its status.
# Two runs at once take turns at the set-up, then each fuzzes in a scratch folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-600}
all_targets=(text_decoder regex sql_splitter ocilite scheme tool_command table_ref_scan
             ddl_dictionary)
if [ "$target" = all ]; then
    targets=("${all_targets[@]}")
else
    targets=("$target")
fi

# Runs at once share the build: each waits for the set-up another one is doing.
mkdir -p build
flock build/fuzz.lock scripts/setup.sh fuzz

root=$PWD/build/fuzz
seeds=$PWD/fuzz/corpus
for t in "${targets[@]}"; do
    mkdir -p "$root/corpus/$t" "$root/findings/$t" "$root/run"
    # Run inside a scratch folder of this run's own: nothing an input does can reach the working
    # tree or another run.
    scratch=$(mktemp -d "$root/run/$t.XXXXXX")
    status=0
    (cd "$scratch" &&
     ASAN_OPTIONS=detect_leaks=1 "$root/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
         -rss_limit_mb=2048 -max_len=4096 -len_control=0 -print_final_stats=1 \
         -artifact_prefix="$root/findings/$t/" "$root/corpus/$t" "$seeds/$t") || status=$?
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || exit "$status"
done
