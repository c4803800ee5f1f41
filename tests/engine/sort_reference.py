#!/usr/bin/python3
"""The expected order of a folder's files for each sort setting, by Python's own
stable sort: sorted(sorted(names), key=k, reverse=descending).

Usage: sort_reference.py FILES SETTING...
FILES holds one file a line: name, size, modification time and creation time in
milliseconds since the epoch (UTC), tab-separated; "-" for a missing creation time.
A SETTING is "Kind,Direction,NumbersByValue,IgnoreLeadingZeros" ("sokName,sodUp,1,0").
Prints, for each setting, one line with the line numbers (from 0) of the files in
sorted order.
"""

import sys

DIGITS = "0123456789"
NON_ZERO = "123456789"
# A digit run's mark sorts between "9" and ":" and, among marks, by the run's
# length from its first non-zero digit; characters are doubled to leave it room.
MARK = 2 * ord("9") + 1


def fold(c):
    """Only the ASCII letters fold; a-z compare as A-Z."""
    return chr(ord(c) - 32) if "a" <= c <= "z" else c


def plain_key(text):
    return "".join(fold(c) for c in text)


def natural_key(text, strip_zeros):
    """Digit runs by value: a mark with the run's significant length, then its
    digits. With strip_zeros a zero that starts a run (or stands in a run of zeros)
    is left out when a non-zero digit follows anywhere later in the text; zeros
    after a run's first kept digit always count."""
    last_non_zero = max((i for i, c in enumerate(text) if c in NON_ZERO), default=-1)

    def skip_zeros(i):
        while strip_zeros and i < last_non_zero and text[i] == "0":
            i += 1
        return i

    key = []
    i = skip_zeros(0)
    while i < len(text):
        if text[i] in DIGITS:
            end = i
            while end < len(text) and text[end] in DIGITS:
                end += 1
            run = text[i:end]
            key.append((MARK, len(run.lstrip("0"))))
            key.extend((2 * ord(c), 0) for c in run)
            i = end
        else:
            key.append((2 * ord(fold(text[i])), 0))
            i = skip_zeros(i + 1)
    return key


def extension(name):
    dot = name.rfind(".")
    return name[dot:] if dot >= 0 else ""


def key_function(kind, numbers_by_value, ignore_zeros):
    def text_key(text_of):
        if numbers_by_value:
            return lambda f: natural_key(text_of(f), ignore_zeros)
        return lambda f: plain_key(text_of(f))

    if kind == "sokName":
        return text_key(lambda f: f["name"])
    if kind == "sokExtension":
        return text_key(lambda f: extension(f["name"]))
    if kind == "sokSize":
        return lambda f: f["size"]
    if kind == "sokModificationDate":
        return lambda f: f["modified"]
    if kind == "sokCreationDate":
        # A missing date comes before every real one.
        return lambda f: (0, 0) if f["created"] is None else (1, f["created"])
    if kind == "sokExifDate":
        # The files carry no photo date: all of them have the missing date.
        return lambda f: 0
    raise SystemExit("unknown kind " + kind)


def main():
    files = []
    with open(sys.argv[1], encoding="utf-8") as source:
        for line in source.read().split("\n"):
            if not line:
                continue
            name, size, modified, created = line.split("\t")
            files.append(
                {
                    "name": name,
                    "size": int(size),
                    "modified": int(modified),
                    "created": None if created == "-" else int(created),
                }
            )
    for setting in sys.argv[2:]:
        kind, direction, numbers, zeros = setting.split(",")
        k = key_function(kind, numbers == "1", zeros == "1")
        by_name = sorted(range(len(files)), key=lambda i: files[i]["name"])
        order = sorted(by_name, key=lambda i: k(files[i]), reverse=direction == "sodDown")
        print(" ".join(map(str, order)))


main()
