#!/usr/bin/env python3
"""The layers of the tree, checked on the sources and on the built programs.

    check_architecture.py includes <source dir>
    check_architecture.py links <source dir> <link edges file>
    check_architecture.py compiled-once <build dir>
    check_architecture.py exports <module library>
    check_architecture.py no-widgets <program>...

The allowed edges come from the tables of docs/architecture.md whose columns
are "target | folder | what | links": each row is one folder (the longest
folder that holds a file owns it), and its sources may include, and its
targets link, only the rows its "links" cell names by a target in backticks
(or single headers named there, such as `hosting/DLLBaseCtrller.h`), and no
row may reach itself through them. Words outside backticks (Qt Core,
pugixml) are documentation. The link edges file
is written by CMake (cmake/LinkEdges.cmake).

Each check prints what breaks the rule and exits non-zero when anything does.
"""
import json
import os
import re
import subprocess
import sys

DOCUMENT = os.path.join("docs", "architecture.md")
# The folders of the product: every source in them belongs to a row.
PRODUCT = ("src", "server", "suite", "shell")
# Where a quoted include is looked for after the including file's folder.
INCLUDE_ROOTS = ("src", "server", "")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
TICKED = re.compile(r"`([^`]+)`")
HEADER = ("target", "folder", "what", "links")


class Row:
    def __init__(self, targets, folder, links):
        self.targets = targets
        self.folder = folder.rstrip("/")
        self.links = links  # names in backticks: targets of other rows or single headers

    def __repr__(self):
        return self.folder


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def read_table(root):
    """The rows of every layer table of the document."""
    rows = []
    in_table = False
    with open(os.path.join(root, DOCUMENT), encoding="utf-8") as f:
        for line in f:
            if not line.lstrip().startswith("|"):
                in_table = False
                continue
            row = cells(line)
            if tuple(c.lower() for c in row) == HEADER:
                in_table = True
            elif in_table and not set("".join(row)) <= set("-: "):
                folders = TICKED.findall(row[1])
                if len(row) != 4 or len(folders) != 1:
                    raise SystemExit(f"{DOCUMENT}: a row needs four cells and one folder: {line.strip()}")
                rows.append(Row(TICKED.findall(row[0]), folders[0], TICKED.findall(row[3])))
    if not rows:
        raise SystemExit(f"{DOCUMENT}: no table with the columns {' | '.join(HEADER)}")
    return rows


class Layers:
    """The rows, who owns a path and which rows each row may reach."""

    def __init__(self, rows):
        self.rows = rows
        self.by_target = {t: r for r in rows for t in r.targets}
        self.allowed = {}
        self.headers = {}
        for r in rows:
            reached = {self.by_target[n] for n in r.links if n in self.by_target}
            self.allowed[r] = reached | {r}
            self.headers[r] = {n for n in r.links if SOURCE.search(n)}

    def table_problems(self):
        unknown = [f"{DOCUMENT}: {r.folder} links `{n}`, which no row builds"
                   for r in self.rows for n in r.links if n not in self.by_target and not SOURCE.search(n)]
        return unknown + self.loops()

    def loops(self):
        """Rows that reach themselves through others: an edge running back up."""
        problems = []
        for start in self.rows:
            seen, todo = set(), [r for r in self.allowed[start] if r is not start]
            while todo:
                row = todo.pop()
                if row is start:
                    problems.append(f"{DOCUMENT}: {start.folder} reaches itself through the rows it links")
                    break
                if row not in seen:
                    seen.add(row)
                    todo += [r for r in self.allowed[row] if r is not row]
        return problems

    def owner(self, path):
        """The row of the longest folder holding `path` (relative to the root)."""
        best = None
        for r in self.rows:
            if path == r.folder or path.startswith(r.folder + "/"):
                if best is None or len(r.folder) > len(best.folder):
                    best = r
        return best

    def may_reach(self, row, other, included=None):
        return other in self.allowed[row] or included in self.headers[row]


def sources(root, folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if SOURCE.search(name):
                yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def resolve(root, path, included):
    """The file an include names, relative to the root; None outside the tree."""
    own_root = path.split("/")[0]
    folders = [os.path.dirname(path), own_root] + [r for r in INCLUDE_ROOTS if r != own_root]
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, included)).replace(os.sep, "/")
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check_includes(root):
    layers = Layers(read_table(root))
    problems = layers.table_problems()
    for folder in PRODUCT:
        for path in sources(root, folder):
            row = layers.owner(path)
            if row is None:
                problems.append(f"{path}: no row of {DOCUMENT} holds its folder")
                continue
            for inc in includes(root, path):
                target = resolve(root, path, inc)
                other = layers.owner(target) if target else None
                if other is not None and not layers.may_reach(row, other, inc):
                    problems.append(f"{path}: {inc} ({row.folder} -> {other.folder} is not in the table)")
    return problems


def read_link_edges(path):
    """(target, folder, [linked items]) as CMake declared them."""
    edges = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                name, folder, links = line.rstrip("\n").split("|", 2)
                items = [re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", i) for i in links.split(";") if i]
                edges.append((name, folder, items))
    return edges


def check_links(root, edges_file):
    layers = Layers(read_table(root))
    problems = layers.table_problems()
    edges = read_link_edges(edges_file)
    built = {name for name, _, _ in edges}
    problems += [f"{DOCUMENT}: {r.folder} names `{t}`, which the build does not make"
                 for r in layers.rows for t in r.targets if t not in built]
    folder_of = {name: folder for name, folder, _ in edges}
    for name, folder, items in edges:
        if folder.split("/")[0] not in PRODUCT:
            continue
        row = layers.owner(folder)
        if row is None:
            problems.append(f"{name} ({folder}): no row of {DOCUMENT} holds its folder")
            continue
        for item in items:
            other = layers.owner(folder_of[item]) if item in folder_of else None
            if other is not None and not layers.may_reach(row, other):
                problems.append(f"{name} links {item} ({row.folder} -> {other.folder} is not in the table)")
    return problems


def check_compiled_once(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    root = os.path.realpath(source_root(build))
    counts = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        counts[path] = counts.get(path, 0) + 1
    product = [os.path.join(root, folder) + os.sep for folder in PRODUCT]
    problems = [f"{os.path.relpath(p, root)} is compiled {n} times" for p, n in sorted(counts.items())
                if n > 1 and any(p.startswith(folder) for folder in product)]
    if not any(any(p.startswith(folder) for folder in product) for p in counts):
        problems.append("no source of the product in compile_commands.json")
    return problems


def source_root(build):
    """The source tree: the folder CMake recorded for this build."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL="):
                return line.split("=", 1)[1].strip()
    raise SystemExit("no CMakeCache.txt in " + build)


# What the linker and the C++ runtime put into every shared library.
LINKER_SYMBOLS = {"_init", "_fini", "_edata", "_end", "__bss_start"}


def check_exports(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    names = [line.split()[-1] for line in out.splitlines() if line.strip()]
    ours = [n for n in names if n not in LINKER_SYMBOLS]
    problems = [f"exports {n}" for n in ours if n != "GetController"]
    if "GetController" not in ours:
        problems.append("does not export GetController")
    return problems


def check_no_widgets(programs):
    problems = []
    for program in programs:
        out = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
        for lib in ("libQt6Widgets", "libQt6Gui"):
            if lib in out:
                problems.append(f"{os.path.basename(program)} loads {lib}")
    return problems


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    check, args = argv[1], argv[2:]
    problems = {
        "includes": lambda: check_includes(args[0]),
        "links": lambda: check_links(args[0], args[1]),
        "compiled-once": lambda: check_compiled_once(args[0]),
        "exports": lambda: check_exports(args[0]),
        "no-widgets": lambda: check_no_widgets(args),
    }[check]()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
