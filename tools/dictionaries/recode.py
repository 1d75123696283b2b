#!/usr/bin/env python3
"""Rewrites a Hunspell .aff or .dic file from UTF-8 into a single-byte encoding.

unmunch works on bytes: it takes every byte of a flag as a flag of its own and keeps at most eight
bytes of an affix condition, so UTF-8 flags and conditions with non-ASCII letters ("оваться") are
silently misapplied or dropped. In a single-byte encoding both come out right. Lines with characters
that the encoding lacks are left out (they are counted on stderr).

    recode.py KOI8-R < ru_RU.aff > ru.aff
"""
import sys

encoding = sys.argv[1]
skipped = 0
out = sys.stdout.buffer
for raw in sys.stdin.buffer:
    line = raw.decode("utf-8", errors="replace").lstrip("\ufeff")
    if line.startswith("SET "):
        line = "SET " + encoding + "\n"
    elif line.startswith("FLAG UTF-8"):
        continue
    try:
        out.write(line.encode(encoding))
    except UnicodeEncodeError:
        skipped += 1
if skipped:
    print(f"recode: left out {skipped} lines that {encoding} cannot hold", file=sys.stderr)
