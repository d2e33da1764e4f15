#!/usr/bin/env python3
"""Writes src/model/texts/uitextid.h: one name for every UI text.

The names come from the English tables in src/resources/texts:

    en.txt       the stored table, "nnn:text", numbers 1..644
    en-own.txt   our own texts, "nnnn:text", numbers from 1001 up; a line
                 break in a text is written "\\n" and a backslash "\\\\"

A name is the first words (up to six, without a leading article) of the
first clause of the English text in CamelCase. Where an earlier
entry already holds that name, more words are taken; where the whole text is
the same as an earlier one, the number is appended ("DspEffects_623"). An
entry keeps its name when entries are added behind it, so names stay stable
as long as nothing is inserted or reworded in front of it.

Usage: names.py [--check] [REPO_ROOT]
--check writes nothing and fails when the committed header differs from what
the tables give.
"""

import os
import re
import sys

HEADER = "src/model/texts/uitextid.h"
STORED = "src/resources/texts/en.txt"
OWN = "src/resources/texts/en-own.txt"
FIRST_OWN = 1001
WORDS = 6
ENTRY = re.compile(r"^(\d+):(.*)$")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            out.append("\n" if nxt == "n" else nxt)
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def escape(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def read_table(path, own):
    """[(number, text)] of a table file, in file order."""
    entries = []
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8", newline="") as f:
        for line in f.read().split("\n"):
            if line.endswith("\r"):
                line = line[:-1]
            if not line:
                continue
            m = ENTRY.match(line)
            if not m:
                sys.exit(f"{path}: not a table entry: {line!r}")
            text = unescape(m.group(2)) if own else m.group(2)
            entries.append((int(m.group(1)), text))
    return entries


ARTICLES = {"The", "A", "An"}


def clause_of(text):
    """The first clause, which says what a message is about."""
    clause = re.split(r"\.(?!\.)|(?<!\d):(?!\d)|[?!;\n]", text)[0]
    return clause if re.search(r"[A-Za-z]", clause) else text


def words_of(text):
    text = re.sub(r"%\d+", " ", text)
    text = re.sub(r"(?<=[A-Za-z])'(?=[A-Za-z])", "", text)
    words = re.findall(r"[A-Za-z0-9]+", text)
    # "1) CHARACTER": a leading count is no part of what the text says.
    while words and words[0].isdigit():
        words.pop(0)
    out = []
    for w in words:
        if w.isupper() and len(w) > 1:
            w = w.capitalize()
        out.append(w[0].upper() + w[1:])
    if len(out) > 1 and out[0] in ARTICLES:
        out.pop(0)
    return out


PUNCTUATION = [
    ("...", "Ellipsis"), (":", "Colon"), ("?", "Question"), ("!", "Bang"), (".", "Dot"),
    ("(", "Paren"), (")", "Close"), ('"', "Quote"), ("/", "Slash"), ("-", "Dash"),
    (",", "Comma"), ("=", "Equals"), ("+", "Plus"), ("<", "Less"), (">", "Greater"),
]


def punctuation_words(text):
    """The marks of a text as words, in order: "Room (" gives ["Paren"]."""
    out, i = [], 0
    while i < len(text):
        for mark, word in PUNCTUATION:
            if text.startswith(mark, i):
                out.append(word)
                i += len(mark)
                break
        else:
            i += 1
    return out


def assign_names(entries):
    """{number: name} for [(number, text)] in number order."""
    names, used, first_of_text = {}, set(), {}
    for number, text in entries:
        words = words_of(text)
        name = None
        if words:
            # The first clause first; where an earlier text took that name,
            # the words of the whole text.
            for source in (words_of(clause_of(text)), words):
                for count in range(min(WORDS, len(source)), len(source) + 1):
                    candidate = "".join(source[:count])
                    if candidate[0].isdigit():
                        candidate = "N" + candidate
                    if candidate not in used:
                        name = candidate
                        break
                if name:
                    break
            if name is None:
                # Same words as an earlier text: the marks around them tell
                # them apart ("Language :" beside "Language").
                name = "".join(words)
                if name[0].isdigit():
                    name = "N" + name
                marked = name + "".join(punctuation_words(text))
                name = marked if marked not in used else f"{name}_{number}"
        else:
            marked = "".join(punctuation_words(text)) or "Blank"
            name = marked if marked not in used else f"{marked}_{number}"
        if name in used:
            sys.exit(f"cannot give text {number} a unique name ({name})")
        used.add(name)
        first_of_text.setdefault(text, number)
        names[number] = name
    return names


def comment(text):
    shown = escape(text).replace("\t", "\\t")
    return f'"{shown}"'


def render(root):
    stored = read_table(os.path.join(root, STORED), own=False)
    own = read_table(os.path.join(root, OWN), own=True)
    for i, (number, _) in enumerate(stored):
        if number != i + 1:
            sys.exit(f"{STORED}: entry {i + 1} is numbered {number}")
    for i, (number, _) in enumerate(own):
        if number != FIRST_OWN + i:
            sys.exit(f"{OWN}: entry {FIRST_OWN + i} is numbered {number}")
    entries = stored + own
    names = assign_names(entries)
    lines = [
        "// Written by tools/uitexts/names.py from the English text tables; do not edit.",
        "// Run `python3 tools/uitexts/names.py` after changing a table.",
        "#pragma once",
        "",
        "namespace bramblet {",
        "",
        "// Every UI text by name. The value is the number the text is stored under",
        f"// (1..{len(stored)} in the stored table, {FIRST_OWN} up for our own texts);",
        "// the comment shows the English text.",
        "// clang-format off",
        "enum class UiText : int {",
    ]
    for number, text in entries:
        lines.append(f"    {names[number]} = {number}, // {comment(text)}")
    lines += [
        "};",
        "// clang-format on",
        "",
        f"inline constexpr int kUiTextCount = {len(stored)};",
        f"inline constexpr int kFirstOwnUiText = {FIRST_OWN};",
        f"inline constexpr int kOwnUiTextCount = {len(own)};",
        "",
        "} // namespace bramblet",
        "",
    ]
    return "\n".join(lines)


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    text = render(root)
    path = os.path.join(root, HEADER)
    if check:
        try:
            with open(path, encoding="utf-8", newline="") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            sys.exit(f"{HEADER} does not match the text tables; run tools/uitexts/names.py")
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
