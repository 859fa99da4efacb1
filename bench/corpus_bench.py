#!/usr/bin/env python3
"""Times knurl over a real BlitzMax corpus against cat of the same files.

usage: corpus_bench.py KNURL CORPUS_DIR [RUNS]

Runs, each RUNS times after one warm-up (the median wall time is shown):
  knurl --jobs=1 over the corpus, knurl with the default job count, cat of every .bmx file,
  knurl over the corpus copied 16 times (both job settings), and --silent runs over two
  stress inputs that show how memory grows: one 100 MB file made of one corpus file repeated, and one line
  of 160,000 commas inside a call. Peak memory is the largest resident set of the process (/usr/bin/time).
A knurl that has no --jobs option runs without it and the row says so.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The stress inputs run under this address-space limit, so a build whose memory runs away fails
# there instead of taking the machine down.
MEMORY_LIMIT = 4 << 30


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run(command, out_path, limit=False):
    """Wall seconds, peak resident MB and exit status of one run."""
    mem_path = out_path + ".mem"
    start = time.perf_counter()
    with open(out_path, "wb") as out:
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", mem_path] + command,
                                 stdout=out, stderr=subprocess.DEVNULL,
                                 preexec_fn=limited if limit else None)
    wall = time.perf_counter() - start
    try:
        with open(mem_path) as f:
            peak = int(f.read().split()[-1]) / 1024
    except (OSError, ValueError, IndexError):
        peak = float("nan")
    return wall, peak, status


def measure(command, out_path, runs, limit=False):
    run(command, out_path, limit)  # warm the file cache and the binary
    results = [run(command, out_path, limit) for _ in range(runs)]
    return (statistics.median(r[0] for r in results), max(r[1] for r in results),
            results[-1][2])


def bmx_files(root):
    found = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        found += [os.path.join(base, f) for f in sorted(files) if f.endswith(".bmx")]
    return found


def main():
    knurl, corpus = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    has_jobs = "--jobs" in subprocess.run([knurl, "--help"], capture_output=True,
                                          text=True).stdout
    files = bmx_files(corpus)
    size = sum(os.path.getsize(f) for f in files)
    work = tempfile.mkdtemp(prefix="knurl-bench-")
    try:
        out = os.path.join(work, "out")
        copies = os.path.join(work, "x16")

        def knurl_cmd(tree, jobs):
            command = [knurl, "--nologo"]
            if has_jobs and jobs:
                command.append("--jobs=%d" % jobs)
            return command + [tree]

        rows = []
        cat = measure(["cat"] + files, out, runs)
        rows.append(("cat, 1 x corpus", size, len(files), cat))
        rows.append(("knurl --jobs=1, 1 x" if has_jobs else "knurl (serial), 1 x", size,
                     len(files), measure(knurl_cmd(corpus, 1), out, runs)))
        if has_jobs:
            rows.append(("knurl default jobs, 1 x", size, len(files),
                         measure(knurl_cmd(corpus, 0), out, runs)))
        with open(out) as f:
            summary = f.read().splitlines()[-1]
        one = rows[-1][3][0]
        # Copied only now and written out before the next runs: the write-back of 150 MB of
        # copies would otherwise slow the runs above.
        for i in range(16):
            shutil.copytree(corpus, os.path.join(copies, "c%02d" % i))
        os.sync()
        rows.append(("knurl --jobs=1, 16 x" if has_jobs else "knurl (serial), 16 x", 16 * size,
                     16 * len(files), measure(knurl_cmd(copies, 1), out, max(1, runs // 2))))
        sixteen = rows[-1][3][0]
        if has_jobs:
            rows.append(("knurl default jobs, 16 x", 16 * size, 16 * len(files),
                         measure(knurl_cmd(copies, 0), out, max(1, runs // 2))))
            sixteen = rows[-1][3][0]
        shutil.rmtree(copies)

        # One 100 MB file of corpus text and one 160 KB line of commas, both under --silent.
        # One clean module file repeated, so the scan reaches the end (a lexical error anywhere
        # would stop it early and hide what the tokens cost).
        big = os.path.join(work, "big.bmx")
        sample = os.path.join(corpus, "bmx-ng", "brl.mod", "map.mod", "map.bmx")
        with open(sample if os.path.exists(sample) else files[0], "rb") as src:
            data = src.read()
        with open(big, "wb") as f:
            f.write(data * (100_000_000 // len(data) + 1))
        commas = os.path.join(work, "commas.bmx")
        with open(commas, "wb") as f:
            f.write(b"f(" + b"," * 160_000 + b")\n")
        stress = []
        for label, path in (("100 MB file, --silent", big), ("160 KB comma line, --silent",
                                                               commas)):
            wall, peak, status = measure([knurl, "--nologo", "--silent", path], out, 1, limit=True)
            stress.append((label, os.path.getsize(path), wall, peak, status))

        print("corpus: %s, %d .bmx files, %.1f MB; knurl says: %s" %
              (corpus, len(files), size / 1e6, summary))
        print("%-28s %9s %9s %10s %9s %8s" % ("run", "wall s", "MB/s", "files/s", "peak MiB",
                                             "x cat"))
        for label, nbytes, nfiles, (wall, peak, _) in rows:
            print("%-28s %9.3f %9.1f %10.0f %9.1f %8.1f" %
                  (label, wall, nbytes / 1e6 / wall, nfiles / wall, peak, wall / cat[0]))
        print("16 x corpus / 1 x corpus (same jobs): %.1f" % (sixteen / one))
        for label, nbytes, wall, peak, status in stress:
            note = "" if status in (0, 1) else "  (exit status %d, limit %d GB)" % (
                status, MEMORY_LIMIT >> 30)
            print("%-28s %9.3f s, peak %.1f MiB = %.1f x the input%s" %
                  (label, wall, peak, peak * 1048576 / nbytes, note))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
