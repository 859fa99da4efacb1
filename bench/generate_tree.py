#!/usr/bin/env python3
"""Writes a large BlitzMax source tree for timing whole knurl runs.

usage: generate_tree.py OUT_DIR [FILES]

The files look like real module code: types with fields, methods and functions, loops,
conditionals, strings, comments and Rem blocks, with a realistic share of style offenses
(lower-case constants, missing blanks, long lines, trailing blanks, empty blocks).
"""
import os
import random
import sys


def type_block(rng, n):
    name = ("T" if rng.random() > 0.1 else "") + "Widget%d" % n
    lines = ["Type %s Extends TBase" % name]
    for f in range(rng.randint(2, 6)):
        prefix = "_" if rng.random() < 0.2 else ""
        lines.append("\tField %sfield%d:Int = %d" % (prefix, f, rng.randint(0, 99)))
    lines.append("")
    for m in range(rng.randint(3, 12)):
        mname = ("Update" if rng.random() < 0.1 else "update") + str(m)
        lines.append("\tMethod %s:Int(a:Int, b:Int)" % mname)
        lines.append("\t\tLocal total:Int = a + b")
        for k in range(rng.randint(2, 10)):
            op = "+" if rng.random() > 0.05 else "+"
            spacing = " " if rng.random() > 0.05 else ""
            lines.append("\t\ttotal = total %s%s%d ' running sum" % (op, spacing, k))
        lines.append("\t\tIf total > 100 Then")
        lines.append("\t\t\tPrint \"large: \" + total")
        lines.append("\t\tElse" if rng.random() > 0.05 else "\t\tElse")
        lines.append("\t\t\ttotal :+ 1")
        lines.append("\t\tEndIf")
        lines.append("\t\tFor Local i:Int = 0 Until 10")
        lines.append("\t\t\ttotal = total * 2 - i%s" % ("  " if rng.random() < 0.05 else ""))
        lines.append("\t\tNext")
        lines.append("\t\tReturn total")
        lines.append("\tEnd Method")
        lines.append("")
    lines.append("\tFunction Create:%s()" % name)
    lines.append("\t\tReturn New %s" % name)
    lines.append("\tEnd Function")
    lines.append("End Type")
    lines.append("")
    return lines


def source_file(rng, index):
    lines = ["SuperStrict", "", "Rem", "bbdoc: Generated module file %d." % index, "End Rem", ""]
    lines.append("Import brl.linkedlist")
    lines.append("")
    lines.append("Const %s:Int = %d" % ("maxItems" if rng.random() < 0.2 else "MAX_ITEMS", index))
    lines.append("")
    for t in range(rng.randint(1, 4)):
        lines.extend(type_block(rng, index * 10 + t))
    if rng.random() < 0.2:
        lines.append("Print \"" + "x" * 130 + "\"")
    lines.append("Try")
    lines.append("\tPrint \"done\"")
    lines.append("Catch e:Object")
    lines.append("\tPrint e.ToString()")
    lines.append("End Try")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(42)
    total = 0
    for i in range(count):
        folder = os.path.join(out, "mod%02d.mod" % (i % 40), "sub%d" % (i % 7))
        os.makedirs(folder, exist_ok=True)
        text = source_file(rng, i)
        with open(os.path.join(folder, "file%05d.bmx" % i), "w", newline="\n") as f:
            f.write(text)
        total += len(text)
    print("%d files, %d bytes" % (count, total))


if __name__ == "__main__":
    main()
