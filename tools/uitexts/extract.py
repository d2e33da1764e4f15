#!/usr/bin/env python3
"""Pulls the English UI text table out of the markdown text that lists it.

The table is written there as a markdown list, one stored entry a line:

    - 001:1) CHARACTER

Everything behind the list marker "- " is the stored entry, kept byte for
byte: leading and trailing blanks, doubled blanks, quotes and angle brackets
are all part of the text. The script refuses to write anything unless it
finds exactly 644 entries numbered 001..644 without gaps.

Usage: extract.py SOURCE.md OUT.txt [OUT2.txt ...]
Every OUT file receives the same table (UTF-8, LF line ends).
"""

import re
import sys

COUNT = 644
ENTRY = re.compile(r"^- (\d{3}):(.*)$")


def extract(lines):
    entries = []
    for line in lines:
        line = line.rstrip("\r\n")
        m = ENTRY.match(line)
        if m:
            entries.append((int(m.group(1)), line[2:]))
    # The list may be quoted elsewhere in the document as well; the table is
    # the one run that starts at 001 and counts up to the end.
    runs, run = [], []
    for number, entry in entries:
        if number == 1:
            if run:
                runs.append(run)
            run = [(number, entry)]
        elif run and number == run[-1][0] + 1:
            run.append((number, entry))
        else:
            if run:
                runs.append(run)
            run = []
    if run:
        runs.append(run)
    full = [r for r in runs if len(r) == COUNT]
    if len(full) != 1:
        sys.exit(f"expected exactly one run of {COUNT} entries, found runs of "
                 f"{[len(r) for r in runs]}")
    return [entry for _, entry in full[0]]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        table = extract(f.readlines())
    for entry in table:
        if not entry.isascii():
            sys.exit(f"non-ASCII English entry: {entry!r}")
    for out in sys.argv[2:]:
        with open(out, "w", encoding="utf-8", newline="\n") as f:
            for entry in table:
                f.write(entry + "\n")
    print(f"{len(table)} entries written to {', '.join(sys.argv[2:])}")


if __name__ == "__main__":
    main()
