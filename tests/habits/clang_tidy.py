"""Runs clang-tidy, as .clang-tidy says, over every source of the program (src/) that the build
compiles, several at a time, and prints every finding with its file and line; fails on any.

A file's findings are kept in the user's cache folder under a digest of everything they depend
on: the source, every header the compiler read for it (the build's own dependency list, from
Ninja), its compile command, the clang-tidy configuration and version. So a run after a small
change checks only the files the change reaches, and a fresh clone on the same machine reuses
what an earlier one found; the files the cache has no answer for are checked afresh.

Usage: clang_tidy.py CLANG_TIDY NINJA BUILD_DIR SOURCE_DIR
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from pathlib import Path

# clang 16 takes C++23 as c++2b. libstdc++ 12 offers std::expected only to a compiler that
# announces C++20 concepts (clang 16 announces the version before), and GCC's warnings are the
# build's business: clang's own ones here would only differ from them.
EXTRA_ARGS = [
    "--extra-arg=-std=c++2b",
    "--extra-arg=-U__cpp_concepts",
    "--extra-arg=-D__cpp_concepts=202002L",
    "--extra-arg=-Wno-everything",
]
# Raised whenever what this script stores or how it runs clang-tidy changes.
CACHE_FORMAT = "1"
# Answers not used for this long are removed from the cache.
CACHE_DAYS = 30

FINDING = re.compile(r"^(\S[^:]*):(\d+):(\d+): (warning|error): ")


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.environ["HOME"], ".cache")
    folder = Path(base) / "quietpad" / "clang-tidy"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def sources(build, source_dir):
    """Each program source the build compiles, once, with its compile command and object."""
    with open(build / "compile_commands.json", encoding="utf-8") as f:
        commands = json.load(f)
    found = {}
    src = str(source_dir / "src") + os.sep
    for entry in commands:
        file = entry["file"]
        if not file.startswith(src) or not file.endswith(".cpp") or file in found:
            continue
        words = shlex.split(entry["command"])
        output = words[words.index("-o") + 1] if "-o" in words else None
        found[file] = (words, output)
    return found


def dependencies(ninja, build):
    """The headers of each object, as Ninja recorded them when it last compiled it."""
    try:
        listing = subprocess.run(
            [ninja, "-C", str(build), "-t", "deps"], capture_output=True, text=True, check=True
        ).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}  # not a Ninja build: every file is checked afresh
    deps = {}
    current = None
    for line in listing.splitlines():
        if not line:
            continue
        if not line.startswith(" "):
            target, _, state = line.partition(":")
            current = [] if state.rstrip().endswith("(VALID)") else None
            if current is not None:
                deps[target] = current
        elif current is not None:
            current.append(line.strip())
    return deps


class Digests:
    """Digests of file contents, each file read once per run."""

    def __init__(self):
        self.known = {}

    def of(self, path):
        if path not in self.known:
            try:
                self.known[path] = hashlib.sha256(Path(path).read_bytes()).hexdigest()
            except OSError:
                self.known[path] = "missing"
        return self.known[path]


def place_free(text, source_dir, build):
    """The text with the checkout's and the build folder's paths written as placeholders, so
    that another clone of the same sources has the same digests and findings."""
    return text.replace(str(build), "@build").replace(str(source_dir), "@source")


def cache_key(config, words, headers, digests, source_dir, build):
    key = hashlib.sha256(config.encode())
    key.update(place_free(shlex.join(words), source_dir, build).encode())
    for header in headers:
        path = os.path.normpath(os.path.join(build, header))
        key.update(place_free(path, source_dir, build).encode())
        key.update(digests.of(path).encode())
    return key.hexdigest()


def configuration(clang_tidy, source_dir):
    version = subprocess.run(
        [clang_tidy, "--version"], capture_output=True, text=True, check=True
    ).stdout
    parts = [CACHE_FORMAT, version, " ".join(EXTRA_ARGS)]
    for file in sorted(source_dir.glob("**/.clang-tidy")):
        if "build" not in file.relative_to(source_dir).parts:
            parts.append(str(file.relative_to(source_dir)))
            parts.append(file.read_text(encoding="utf-8"))
    return "\n".join(parts)


def run_clang_tidy(clang_tidy, build, file):
    done = subprocess.run(
        [clang_tidy, "-p", str(build), "--quiet", *EXTRA_ARGS, file],
        capture_output=True,
        text=True,
        check=False,
    )
    return done.returncode, done.stdout, done.stderr


def findings(text):
    """The findings in clang-tidy's output: each a head line and the lines that show it."""
    blocks = []
    for line in text.splitlines():
        if FINDING.match(line):
            blocks.append([line])
        elif blocks:
            blocks[-1].append(line)
    return blocks


def prune(folder):
    oldest = time.time() - CACHE_DAYS * 86400
    for entry in folder.glob("*.txt"):
        try:
            if entry.stat().st_mtime < oldest:
                entry.unlink()
        except OSError:
            pass


def main():
    clang_tidy, ninja, build, source_dir = sys.argv[1:5]
    build = Path(build).resolve()
    source_dir = Path(source_dir).resolve()
    started = time.monotonic()
    files = sources(build, source_dir)
    deps = dependencies(ninja, build)
    config = configuration(clang_tidy, source_dir)
    digests = Digests()
    folder = cache_folder()

    outputs = {}
    to_check = {}
    for file, (words, output) in sorted(files.items()):
        headers = deps.get(output) if output else None
        if headers is None:
            to_check[file] = None
            continue
        key = cache_key(config, words, headers, digests, source_dir, build)
        kept = folder / f"{key}.txt"
        if kept.exists():
            os.utime(kept)
            outputs[file] = kept.read_text(encoding="utf-8")
        else:
            to_check[file] = kept

    failures = []
    jobs = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = {pool.submit(run_clang_tidy, clang_tidy, build, f): f for f in to_check}
        for run in concurrent.futures.as_completed(runs):
            file = runs[run]
            status, out, err = run.result()
            text = place_free(out, source_dir, build)
            outputs[file] = text
            if status != 0 and not findings(text):
                failures.append(f"{file}: clang-tidy failed (status {status}):\n{err}")
            elif status == 0 and to_check[file] is not None:
                # Written whole under a temporary name, so a run killed midway leaves no half.
                temporary = to_check[file].with_suffix(f".{os.getpid()}.tmp")
                temporary.write_text(text, encoding="utf-8")
                temporary.replace(to_check[file])
    prune(folder)

    # A finding in a header shows once, however many sources include it.
    shown = set()
    for file in sorted(outputs):
        for block in findings(outputs[file]):
            head = block[0].replace("@source/", "").replace("@build/", "build/")
            if head in shown:
                continue
            shown.add(head)
            print(head)
            for line in block[1:]:
                print(line.replace("@source/", "").replace("@build/", "build/"))
    for failure in failures:
        print(failure)
    seconds = time.monotonic() - started
    print(
        f"clang-tidy: {len(files)} files, {len(to_check)} checked afresh on {jobs} cores "
        f"in {seconds:.0f} s, {len(shown)} findings"
    )
    return 1 if shown or failures else 0


if __name__ == "__main__":
    sys.exit(main())
