#!/usr/bin/env python3
"""Groups a target's sources into batches that compile as one unit each (cmake/unity_batches.cmake).

Sources of one folder share a batch unless they declare the same name at file level: names in an unnamed
namespace or declared static are each file's own, and two of them in one unit would clash. The names are read
from the lines that start at column 0 (the code's style keeps file-level declarations there). A file compiles
alone when it defines macros, as they would reach the files after it, or when one of its own names is also
declared in a header of the tree, which a batch-mate may include.

Usage: unity_batches.py ROOT OUTDIR SIZE SOURCE...   Prints the batch files, one a line.
"""
import os
import re
import sys

STOP = {"const", "override", "final", "noexcept", "return", "if", "for", "while", "switch", "else", "operator",
        "sizeof", "decltype", "alignof", "namespace", "template", "typename", "public", "private", "protected",
        "default", "case", "do", "try", "catch", "co_return", "co_await", "new", "delete", "static_assert"}
TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
NAME = re.compile(r"(?<![:\w~])([A-Za-z_]\w*)\s*(?:\(|=|\{|;|\[)")


def declared(line):
    match = TYPE.match(line) or ALIAS.match(line)
    if match:
        return match.group(1)
    for match in NAME.finditer(line):
        if match.group(1) not in STOP:
            return match.group(1)
    return None


def names(path):
    """The file-level names of a file, and those of them that are its own (unnamed namespace or static)."""
    found, own = set(), set()
    unnamed = False
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            if line.startswith("namespace {"):
                unnamed = True
                continue
            if unnamed and line.startswith("}") and "namespace" in line:
                unnamed = False
                continue
            if not line[:1].isalpha() or line.startswith(("namespace", "using namespace", "extern \"C\"")):
                continue
            name = declared(line)
            if name:
                found.add(name)
                if unnamed or line.startswith("static "):
                    own.add(name)
    return found, own


def defines_macros(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return any(re.match(r"\s*#\s*(define|undef)\b", line) for line in source)


def main():
    root, outdir, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sources = sorted(sys.argv[4:])
    folders = {}
    for path in sources:
        folders.setdefault(os.path.dirname(os.path.relpath(path, root)), []).append(path)
    in_headers = set()
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".h"):
                in_headers |= names(os.path.join(folder, name))[0]
    os.makedirs(outdir, exist_ok=True)
    written = []
    for folder, paths in sorted(folders.items()):
        batches = []  # [files, names]
        for path in paths:
            own, private = names(path)
            if defines_macros(path) or private & in_headers:
                batches.append([[path], None])
                continue
            for batch in batches:
                if batch[1] is not None and len(batch[0]) < size and not (own & batch[1]):
                    batch[0].append(path)
                    batch[1] |= own
                    break
            else:
                batches.append([[path], set(own)])
        key = re.sub(r"\W", "_", folder) or "top"
        for number, (files, _) in enumerate(batches):
            text = "".join('#include "%s"\n' % os.path.relpath(f, root) for f in files)
            out = os.path.join(outdir, "%s_%d.cpp" % (key, number))
            if not os.path.exists(out) or open(out, encoding="utf-8").read() != text:
                with open(out, "w", encoding="utf-8") as target:
                    target.write(text)
            written.append(out)
    for stale in set(os.path.join(outdir, f) for f in os.listdir(outdir)) - set(written):
        os.remove(stale)
    print("\n".join(written))


main()
