#!/usr/bin/env python3
"""Checks that the folders of src/ stay in layers.

Every folder of src/ builds one or more static libraries (velmora_add_library in
its CMakeLists.txt). A file may include a header of another folder only when its
library links the library that publishes that header (directly or through the
libraries it links), and the folders, joined by their includes, never form a
circle. Prints every fault and exits 1 when there is one.

    check_layers.py SRC_DIR
"""

import re
import sys
from pathlib import Path

LIBRARY = re.compile(r"velmora_add_library\s*\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = {".h", ".cpp"}


def words_after(keyword, text):
    """The words that follow KEYWORD up to the next keyword of the call."""
    match = re.search(r"\b%s\b(.*?)(?=\b(?:SOURCES|DEPS)\b|$)" % keyword, text, re.S)
    return match.group(1).split() if match else []


def read_libraries(src):
    """{target: (folder, set of file names, list of linked targets)}"""
    libraries = {}
    for cmake in sorted(src.glob("*/CMakeLists.txt")):
        folder = cmake.parent.name
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        for target, arguments in LIBRARY.findall(text):
            sources = {Path(word).name for word in words_after("SOURCES", arguments)
                       if Path(word).suffix in SOURCE_SUFFIXES}
            deps = [word for word in words_after("DEPS", arguments) if word.startswith("velmora_")]
            libraries[target] = (folder, sources, deps)
    return libraries


def reachable(libraries, target):
    seen, stack = set(), [target]
    while stack:
        current = stack.pop()
        if current in seen:
            continue
        seen.add(current)
        stack.extend(dep for dep in libraries.get(current, ("", set(), []))[2] if dep in libraries)
    return seen


def find_cycle(graph):
    """One circle of the graph as a list of nodes, or None."""
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(src):
    libraries = read_libraries(src)
    owner = {}  # "folder/name.h" -> library target
    for target, (folder, sources, _) in libraries.items():
        for name in sources:
            owner[folder + "/" + name] = target
    faults = []
    folder_graph = {}
    for folder_path in sorted(p for p in src.iterdir() if p.is_dir()):
        folder = folder_path.name
        folder_graph.setdefault(folder, set())
        for source in sorted(folder_path.iterdir()):
            if source.suffix not in SOURCE_SUFFIXES:
                continue
            library = owner.get(folder + "/" + source.name)
            linked = reachable(libraries, library) if library else None
            for header in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if "/" not in header:
                    header = folder + "/" + header
                other = header.split("/", 1)[0]
                if not (src / other).is_dir():
                    continue  # a generated or outside header
                if other != folder:
                    folder_graph[folder].add(other)
                publisher = owner.get(header)
                if publisher is None:
                    if (src / header).exists():
                        faults.append("%s/%s includes %s, which no library publishes"
                                      % (folder, source.name, header))
                    continue
                if linked is not None and publisher not in linked:
                    faults.append("%s/%s (%s) includes %s of %s, which it does not link"
                                  % (folder, source.name, library, header, publisher))
    cycle = find_cycle(folder_graph)
    if cycle:
        faults.append("folders include each other in a circle: " + " -> ".join(cycle))
    library_graph = {t: {d for d in deps if d in libraries} for t, (_, _, deps) in libraries.items()}
    cycle = find_cycle(library_graph)
    if cycle:
        faults.append("libraries link each other in a circle: " + " -> ".join(cycle))
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = Path(sys.argv[1])
    if not any(src.glob("*/CMakeLists.txt")):
        print("no library folders in %s" % src, file=sys.stderr)
        return 2
    faults = check(src)
    for fault in faults:
        print(fault)
    if not faults:
        print("folders in layers: no circle, every include linked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
