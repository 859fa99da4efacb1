#!/usr/bin/env python3
"""What the parse and the model cost in a --jobs=1 run, counted in instructions.

usage: bench/run_shares.py [KNURL] [CORPUS] [-- EXTRA KNURL ARGS]

Runs knurl twice under callgrind (valgrind), which the machine's load does not disturb:
  W  the whole run, `knurl -n -s --jobs=1 CORPUS`;
  A  the same run with the rules that need the model ignored, so no model is built: the
     parse alone.
and prints, with P the inclusive cost of syntax::Parse in W:
  the parse's share   P / (W - P)   (what the tree adds to the rest of the run)
  the model's share   (W - A) / A   (what the model and its rules add to the parse alone)
"""
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# The rules that read the model; with all of them ignored the inspector builds none.
MODEL_RULES = [
    "lint/self_assignment", "lint/unreachable_code", "lint/missing_return",
    "lint/unused_local", "lint/not_precedence", "lint/duplicate_case",
    "lint/duplicate_condition", "lint/self_comparison", "lint/unused_private",
    "lint/undefined_name",
]

# Inclusive costs worth showing, by a piece of callgrind's function name.
PARTS = [
    ("scanner", "TLexer::Run()"),
    ("parse", "syntax::Parse(TLexer const&)"),
    ("model", "semantic::Model::Model("),
    ("flow", "semantic::Flow::Flow("),
]


def profile(knurl, corpus, extra, out):
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, knurl,
               "-n", "-s", "--jobs=1"] + extra + [corpus]
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                          capture_output=True, text=True, check=True).stdout
    total = None
    parts = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s.*PROGRAM TOTALS", line)
        if m:
            total = int(m.group(1).replace(",", ""))
            continue
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+\S*?:(.*)", line)
        if not m:
            continue
        for name, piece in PARTS:
            # The first (largest) line naming the function is its whole inclusive cost.
            if name not in parts and piece in m.group(2):
                parts[name] = int(m.group(1).replace(",", ""))
    if total is None:
        sys.exit("run_shares: callgrind gave no total for " + " ".join(command))
    return total, parts


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    here = os.path.dirname(os.path.abspath(__file__))
    knurl = args[0] if args else os.path.join(here, "..", "build", "knurl")
    corpus = args[1] if len(args) > 1 else os.path.join(here, "..", "..", "shared", "corpus")
    ignore = "--ignore=" + ",".join(MODEL_RULES)
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(2) as pool:
        whole = pool.submit(profile, knurl, corpus, extra, os.path.join(tmp, "w.out"))
        alone = pool.submit(profile, knurl, corpus, extra + [ignore], os.path.join(tmp, "a.out"))
        w, wparts = whole.result()
        a, _ = alone.result()
    p = wparts.get("parse", 0)
    mega = lambda n: "%.1f M" % (n / 1e6)
    print("whole run W            %s" % mega(w))
    for name, _ in PARTS:
        if name in wparts:
            print("  %-20s %s" % (name, mega(wparts[name])))
    print("parse alone A          %s" % mega(a))
    print("parse's share P/(W-P)  %.1f %%" % (100.0 * p / (w - p)))
    print("model's share (W-A)/A  %.1f %%  (W-A = %s)" % (100.0 * (w - a) / a, mega(w - a)))


if __name__ == "__main__":
    main()
