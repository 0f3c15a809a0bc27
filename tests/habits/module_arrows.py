"""The module graph as the code's own includes draw it, and the arrows it must not have.

The build already refuses an include of a module a module does not link. This check holds the
layering the links alone do not: the window (shell, tray) sees only the desktop core, the command
layer and the OS layer; the watchers know nothing of the model; the MCP server and the tool modes
call the modules below the command layer directly.

    python3 tests/habits/module_arrows.py          # check, printing each forbidden include
    python3 tests/habits/module_arrows.py --graph  # print the graph, one module a line
"""

import argparse
import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')

# module -> the modules it may include, when the module's own DEPENDS would allow more.
ONLY = {
    "shell": {"desktop", "commands", "platform", "tray"},
    "tray": {"desktop", "platform"},
}
# (from, to): arrows that must not exist.
NEVER = {
    ("watcher", "ai"),
    ("mcp", "commands"),
    ("modes", "commands"),
}


def includes(src: Path):
    """Yields (module, included module, file, line number) for every include of another module."""
    modules = {p.name for p in src.iterdir() if p.is_dir()}
    for module in sorted(modules):
        for file in sorted((src / module).rglob("*")):
            if file.suffix not in (".cpp", ".h"):
                continue
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and match.group(1) != module and match.group(1) in modules:
                    yield module, match.group(1), file, number


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--graph", action="store_true", help="print the graph and exit")
    parser.add_argument("--src", default=str(Path(__file__).resolve().parents[2] / "src"))
    args = parser.parse_args()
    src = Path(args.src)

    graph = defaultdict(set)
    faults = []
    for module, target, file, number in includes(src):
        graph[module].add(target)
        allowed = ONLY.get(module)
        if (allowed is not None and target not in allowed) or (module, target) in NEVER:
            faults.append(f"{file.relative_to(src.parent)}:{number}: {module} includes {target}")

    if args.graph:
        for module in sorted({p.name for p in src.iterdir() if p.is_dir()}):
            print(f"{module} -> {', '.join(sorted(graph[module])) or '(nothing)'}")
        return 0
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes cross the module layering (see this file's rules)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
