"""Firefox's add-on lint (web-ext lint) of the extension as the build packs it: the .xpi is
unpacked into a scratch folder and linted there. Every finding is printed as file:line: code and
message; any error fails the check, warnings are only shown.

usage: web_ext_lint.py NODE WEB_EXT XPI
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    node, web_ext, xpi = sys.argv[1:]
    folder = tempfile.mkdtemp(prefix="qtpd-lint-")
    try:
        with zipfile.ZipFile(xpi) as package:
            package.extractall(folder)
        env = dict(os.environ, NO_UPDATE_NOTIFIER="1")
        run = subprocess.run(
            [node, web_ext, "lint", "--no-config-discovery", "--source-dir", folder,
             "--output", "json"],
            env=env, capture_output=True, text=True, check=False)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    try:
        report = json.loads(run.stdout)
    except json.JSONDecodeError:
        print(f"web-ext lint said (status {run.returncode}):\n{run.stdout}{run.stderr}")
        return 1
    for level in ("errors", "warnings", "notices"):
        for item in report.get(level, []):
            place = item.get("file") or "manifest.json"
            if item.get("line"):
                place += f":{item['line']}"
            print(f"{place}: {level[:-1]} {item.get('code')}: {item.get('message')}")
    errors = len(report.get("errors", []))
    print(f"{errors} errors, {len(report.get('warnings', []))} warnings")
    return 1 if errors or run.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
