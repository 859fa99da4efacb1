' Includes the file that includes it: the cycle ends there.
Include "cycle_a.bmx"
Print UsedInB()
