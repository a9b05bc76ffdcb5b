#!/usr/bin/env python3
"""Finds include loops in engine/, game/ and app/ (or the folders given).

Two views of the quoted includes ("engine/core/Node.h"):
  files  a header that reaches itself through other files' includes;
  units  X.h and X.cpp taken as one unit X: units that include each other round a circle
         (A.cpp includes B.h while B.cpp includes A.h), so neither can be read without the other.
Each loop is printed with its members. The exit code is 1 when there is a file-level loop, or with
--units a unit-level circle too (the engine's core is one on purpose: a node asks the director, the
director runs the scenes).

  python3 tools/include-cycles.py [--units] [--largest N] [FOLDER...]
  python3 tools/include-cycles.py --units game/main
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def read_graph(root, folders):
    files = {}
    for folder in folders:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith(SOURCES):
                    path = os.path.relpath(os.path.join(base, name), root)
                    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                        text = f.read()
                    files[path] = text
    graph = {path: set() for path in files}
    for path, text in files.items():
        for included in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
            target = included if included in files else beside if beside in files else None
            if target and target != path:
                graph[path].add(target)
    return files, graph


def strongly_connected(graph):
    """Tarjan's algorithm, iterative; returns the components with more than one member."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def unit_of(path):
    return os.path.splitext(path)[0]


def unit_graph(graph):
    units = {}
    for path, targets in graph.items():
        node = units.setdefault(unit_of(path), set())
        node.update(unit_of(t) for t in targets if unit_of(t) != unit_of(path))
    return units


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folders", nargs="*", default=["engine", "game", "app"])
    parser.add_argument("--units", action="store_true", help="fail on unit-level circles too")
    parser.add_argument("--largest", type=int, default=10, help="also list the N largest files (0: none)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files, graph = read_graph(root, args.folders)

    file_loops = strongly_connected(graph)
    unit_circles = strongly_connected(unit_graph(graph))
    print(f"{len(files)} files in {', '.join(args.folders)}")
    print(f"file-level include loops: {len(file_loops)}")
    for loop in file_loops:
        print("  " + " <-> ".join(loop))
    print(f"unit-level include circles (X.h + X.cpp as one unit): {len(unit_circles)}")
    for circle in unit_circles:
        print("  " + " <-> ".join(circle))
    if args.largest > 0:
        print("largest files (lines):")
        sizes = sorted(((text.count("\n"), path) for path, text in files.items()), reverse=True)
        for lines, path in sizes[: args.largest]:
            print(f"  {lines:5d} {path}")
    return 1 if file_loops or (args.units and unit_circles) else 0


if __name__ == "__main__":
    sys.exit(main())
