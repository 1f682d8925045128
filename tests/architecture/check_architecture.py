#!/usr/bin/env python3
"""The layers of the tree, checked on the sources and on the built programs.

    check_architecture.py includes <source dir>
    check_architecture.py compiled-once <build dir>
    check_architecture.py exports <module library>
    check_architecture.py no-widgets <program>...

Each check prints what breaks the rule and exits non-zero when anything does.
"""
import json
import os
import re
import subprocess
import sys

PLATFORM = {
    "core": {"core"},
    "wire": {"core", "wire"},
    "dataset": {"core", "wire", "dataset"},
    "widgets": {"core", "wire", "dataset", "widgets"},
    "worksheet": {"core", "worksheet"},
}
ALL_PLATFORM = set(PLATFORM)

# The forms are four families, each its own area.
FORMS = {"forms/framework", "forms/dialogs", "forms/query", "forms/single"}
FORMS_BELOW = {"lib", "settings", "lang", "data", "query", "export", "display", "controls"}

# What an area of the module may include: itself and the areas below it.
AREAS = {
    "lib": ({"lib"}, {"core"}),
    "settings": ({"lib", "settings"}, ALL_PLATFORM),
    "lang": ({"lib", "settings", "lang"}, ALL_PLATFORM),
    "data": ({"lib", "settings", "lang", "data"}, ALL_PLATFORM),
    "query": ({"lib", "query"}, ALL_PLATFORM),
    "export": ({"lib", "export"}, ALL_PLATFORM),
    "display": ({"lib", "display"}, ALL_PLATFORM),
    "controls": ({"lib", "display", "controls"}, ALL_PLATFORM),
    "forms/framework": (FORMS_BELOW | {"forms/framework"}, ALL_PLATFORM),
    "forms/dialogs": (FORMS_BELOW | {"forms/framework", "forms/dialogs"}, ALL_PLATFORM),
    "forms/query": (FORMS_BELOW | {"forms/framework", "forms/query"}, ALL_PLATFORM),
    "forms/single": (FORMS_BELOW | FORMS, ALL_PLATFORM),
    "hosting": (FORMS_BELOW | {"forms/framework", "hosting"}, ALL_PLATFORM),
    "module": (FORMS_BELOW | FORMS | {"hosting", "module"}, ALL_PLATFORM),
}
SRC_AREAS = set(AREAS) | {"platform"}

# The programs outside the module: the platform below them and, for the
# shell, the controller's contract alone.
OUTSIDE = {
    "server": ({"core", "wire"}, set()),
    "suite": (ALL_PLATFORM, set()),
    "shell": (ALL_PLATFORM, {"hosting/DLLBaseCtrller.h"}),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")


def sources(folder):
    for base, _, files in os.walk(folder):
        for name in files:
            if SOURCE.search(name):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def area_of(parts):
    """The area an include path names: its first folder, or the family of the forms."""
    if parts[0] == "forms" and len(parts) > 2:
        return "forms/" + parts[1]
    return parts[0]


def breach(included, areas, platform_parts, extra=()):
    """Why the include crosses a layer, or None when it may stand."""
    if included in extra:
        return None
    parts = included.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return None if parts[1] in platform_parts else f"platform/{parts[1]} is not below"
    area = area_of(parts)
    if area in SRC_AREAS and len(parts) > 1:
        return None if area in areas else f"{area} is not below"
    return None


def check_includes(root):
    problems = []
    for part, allowed in PLATFORM.items():
        for path in sources(os.path.join(root, "src", "platform", part)):
            for inc in includes(path):
                why = breach(inc, set(), allowed)
                if why:
                    problems.append(f"{os.path.relpath(path, root)}: {inc} ({why})")
    for area, (areas, platform_parts) in AREAS.items():
        for path in sources(os.path.join(root, "src", area)):
            for inc in includes(path):
                why = breach(inc, areas, platform_parts)
                if why:
                    problems.append(f"{os.path.relpath(path, root)}: {inc} ({why})")
    for folder, (platform_parts, extra) in OUTSIDE.items():
        for path in sources(os.path.join(root, folder)):
            for inc in includes(path):
                why = breach(inc, set(), platform_parts, extra)
                if why:
                    problems.append(f"{os.path.relpath(path, root)}: {inc} ({why})")
    return problems


def check_compiled_once(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    root = os.path.realpath(source_root(build))
    counts = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        counts[path] = counts.get(path, 0) + 1
    product = [os.path.join(root, folder) + os.sep for folder in ("src", "server", "suite", "shell")]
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
        "compiled-once": lambda: check_compiled_once(args[0]),
        "exports": lambda: check_exports(args[0]),
        "no-widgets": lambda: check_no_widgets(args),
    }[check]()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
