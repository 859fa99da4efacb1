#!/usr/bin/env bash
# Times knurl over a generated BlitzMax tree, over the real corpus against cat (when the corpus is
# there) and runs the micro-benchmarks.
# usage: bench/run_benchmarks.sh [BUILD_DIR] [FILES] [CORPUS_DIR]
set -euo pipefail
build=${1:-build}
files=${2:-3000}
corpus=${3:-$(cd "$(dirname "$0")/../.." && pwd)/shared/corpus}
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

python3 "$here/generate_tree.py" "$tree" "$files"
bytes=$(find "$tree" -name '*.bmx' -print0 | xargs -0 cat | wc -c)

# Warm the file cache once, then time the run.
"$build/knurl" --nologo "$tree" >/dev/null
start=$(date +%s.%N)
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$tree.mem" "$build/knurl" --nologo "$tree" >"$tree.out"
else
    "$build/knurl" --nologo "$tree" >"$tree.out"
fi
end=$(date +%s.%N)
offenses=$(tail -n 1 "$tree.out")
python3 - "$start" "$end" "$bytes" "$files" "$tree.mem" "$offenses" <<'PY'
import os, sys
start, end, size, files, mem, summary = sys.argv[1:7]
secs = float(end) - float(start)
print("whole run: %d files, %.1f MB in %.3f s: %.1f MB/s, %.0f files/s" %
      (int(files), int(size) / 1e6, secs, int(size) / 1e6 / secs, int(files) / secs))
if os.path.exists(mem):
    print("peak memory: %.1f MB" % (int(open(mem).read().split()[-1]) / 1024))
print("summary: " + summary)
PY
rm -f "$tree.out" "$tree.mem"

if [ -d "$corpus" ]; then
    python3 "$here/corpus_bench.py" "$build/knurl" "$corpus"
fi

for b in "$build"/bench/*_bench; do
    [ -x "$b" ] && "$b"
done
