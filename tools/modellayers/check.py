#!/usr/bin/env python3
"""Checks that the folders of src/model include each other in one direction.

The folders form layers, lowest first (ORDER below). A file may include
headers of its own folder and of folders below it, never of a folder above:
then each folder builds on the ones below it without circles, and an
operation that needs the open project lands in edit/, not beside the data it
changes.

Usage: check.py [REPO_ROOT]
Prints every include that goes up, with file and line, and fails when there
is one or when a folder of src/model is missing from ORDER.
"""

import os
import re
import sys

MODEL = "src/model"
ORDER = ["texts", "data", "script", "format", "document", "edit"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]model/([^/">]+)/([^">]+)[">]')


def model_files(root):
    """(folder, path relative to root) of every source file under src/model."""
    base = os.path.join(root, MODEL)
    for folder in sorted(os.listdir(base)):
        top = os.path.join(base, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".inc")):
                    yield folder, os.path.relpath(os.path.join(dirpath, name), root)


def problems(root):
    rank = {name: i for i, name in enumerate(ORDER)}
    found = []
    folders = sorted({folder for folder, _ in model_files(root)})
    for folder in folders:
        if folder not in rank:
            found.append(f"{MODEL}/{folder}/: folder has no place in the order "
                         f"({' -> '.join(ORDER)}); add it to ORDER in tools/modellayers/check.py")
    for folder, path in model_files(root):
        if folder not in rank:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target not in rank:
                    found.append(f"{path}:{number}: includes model/{target}/{m.group(2)}, "
                                 f"a folder with no place in the order")
                elif rank[target] > rank[folder]:
                    found.append(f"{path}:{number}: includes model/{target}/{m.group(2)}, "
                                 f"but {folder}/ lies below {target}/")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = problems(root)
    for p in found:
        print(p)
    if found:
        print(f"model folders, lowest first: {' -> '.join(ORDER)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
