#!/usr/bin/env python3
"""Times knurl over a real BlitzMax corpus against cat of the same files.

usage: corpus_bench.py KNURL CORPUS_DIR [RUNS]
       corpus_bench.py --formats KNURL CORPUS_DIR [ROUNDS]

Runs, each RUNS times after one warm-up (the median wall time is shown):
  knurl --jobs=1 over the corpus, knurl with the default job count, cat of every .bmx file,
  knurl over the corpus copied 16 times (both job settings), and --silent runs over two
  stress inputs that show how memory grows: one 100 MB file made of one corpus file repeated, and one line
  of 160,000 commas inside a call. Peak memory is the largest resident set of the process (/usr/bin/time).
A knurl that has no --jobs option runs without it and the row says so.

--formats times the shapes of one run against one cat process given every file knurl inspects
(the paths its json report names), all in one go and interleaved: each round runs every command
once, in turn, and each row is the median over ROUNDS rounds (default 7), with the largest peak.
The commands: the default listing to a file, --silent, --jobs=1, --fail-level=convention, -o FILE,
and the gcc, github, json and sarif formats over the corpus, then the default listing over the
corpus copied 16 times. Each row shows its ratio to cat, and the others also to the default run.
"""
import json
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


def formats(knurl, corpus, rounds):
    listed = subprocess.run([knurl, "--nologo", "--format=json", "."], cwd=corpus,
                            capture_output=True).stdout
    inspected = [os.path.join(corpus, f["path"]) for f in json.loads(listed)["files"]]
    size = sum(os.path.getsize(f) for f in inspected)
    work = tempfile.mkdtemp(prefix="knurl-bench-")
    try:
        out = os.path.join(work, "out")
        report = os.path.join(work, "report.txt")
        base = [knurl, "--nologo"]
        shapes = [
            ("cat, every inspected file", ["cat"] + inspected),
            ("default listing", base + [corpus]),
            ("--silent", base + ["--silent", corpus]),
            ("--jobs=1", base + ["--jobs=1", corpus]),
            ("--fail-level=convention", base + ["--fail-level=convention", corpus]),
            ("-o FILE", base + ["-o", report, corpus]),
            ("--format=gcc", base + ["--format=gcc", corpus]),
            ("--format=github", base + ["--format=github", corpus]),
            ("--format=json", base + ["--format=json", corpus]),
            ("--format=sarif", base + ["--format=sarif", corpus]),
        ]
        for _, command in shapes:  # warm the file cache and the binary
            run(command, out)
        times = {label: [] for label, _ in shapes}
        peaks = {label: 0.0 for label, _ in shapes}
        for _ in range(rounds):
            for label, command in shapes:
                wall, peak, _ = run(command, out)
                times[label].append(wall)
                peaks[label] = max(peaks[label], peak)
        copies = os.path.join(work, "x16")
        for i in range(16):
            shutil.copytree(corpus, os.path.join(copies, "c%02d" % i))
        os.sync()
        sixteen = base + [copies]
        run(sixteen, out)
        many = [run(sixteen, out) for _ in range(max(1, rounds // 2))]
        median = {label: statistics.median(walls) for label, walls in times.items()}
        cat = median[shapes[0][0]]
        default = median["default listing"]
        print("%d inspected files, %.1f MB; %d rounds; load average %s" %
              (len(inspected), size / 1e6, rounds, " ".join("%.2f" % l for l in os.getloadavg())))
        print("%-28s %9s %9s %8s %10s" % ("run", "wall s", "peak MiB", "x cat", "x default"))
        for label, _ in shapes:
            print("%-28s %9.3f %9.1f %8.2f %10.2f" %
                  (label, median[label], peaks[label], median[label] / cat, median[label] / default))
        wall16 = statistics.median(r[0] for r in many)
        print("%-28s %9.3f %9.1f %8.2f %10.2f" % ("default listing, 16 x", wall16,
                                                   max(r[1] for r in many), wall16 / cat,
                                                   wall16 / default))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if sys.argv[1] == "--formats":
        formats(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]),
                int(sys.argv[4]) if len(sys.argv) > 4 else 7)
        return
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
        # 600,000 offenses in one file (seven commas without a blank and a trailing blank a line),
        # against a clean file of the same size: what an offense held costs.
        dense = os.path.join(work, "dense.bmx")
        with open(dense, "w") as f:
            f.write("Print a,b,c,d,e,f,g,h   \n" * 75000)
        clean = os.path.join(work, "clean.bmx")
        with open(clean, "w") as f:
            f.write("Print a, b, c, d, e, f, g, h\n" * 75000)
        per_offense = []
        for flags in (["--silent"], ["--format=json"]):
            _, base, _ = measure([knurl, "--nologo", "--jobs=1"] + flags + [clean], out, 1, True)
            wall, peak, _ = measure([knurl, "--nologo", "--jobs=1"] + flags + [dense], out, 1, True)
            per_offense.append((" ".join(flags), wall, peak, (peak - base) * 1048576 / 600000))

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
        for flags, wall, peak, each in per_offense:
            print("600,000 offenses, %-12s %9.3f s, peak %.1f MiB, %.0f bytes an offense" %
                  (flags, wall, peak, each))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
