#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, all at once, each on a working copy of
# its seed corpus with its dictionary. A crash, a leak, undefined behaviour, an input that takes
# longer than 10 s or memory beyond 2 GB is a finding: the input is kept under
# <build>/fuzz-artifacts/ and the script fails once every target has finished.
#   fuzz/run_fuzzers.sh <build dir> <seconds>
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds per target}
targets=(scanner parser outline inspect rules_ini kelp options lsp)

mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
# Two runs over one build directory would share corpus folders and logs; the second waits.
exec 9>"$build/fuzz.lock"
flock 9
pids=()
for target in "${targets[@]}"; do
    work="$build/fuzz-corpus/$target"
    mkdir -p "$work"
    "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
        -dict="fuzz/dict/$target.dict" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$target-" \
        >"$build/fuzz-logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$target.log" |
            grep -o '[0-9]*$')
        echo "fuzz_$target: no finding (${runs:-?} inputs in ${seconds} s)"
    else
        failed=1
        echo "fuzz_$target: FINDING, log follows ($build/fuzz-logs/$target.log)"
        tail -n 60 "$build/fuzz-logs/$target.log"
    fi
done
exit $failed
