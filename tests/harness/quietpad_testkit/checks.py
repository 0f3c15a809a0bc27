"""Checks and the runner of a script's cases."""

import os
import sys

from .processes import server_reports
from .waits import Failure


def check(condition, message):
    """Raises Failure with `message` unless `condition` holds."""
    if not condition:
        raise Failure(message)


def check_eq(got, want, what):
    """Raises Failure showing both values unless `got == want`."""
    if got != want:
        raise Failure(f"{what}: got {got!r}, want {want!r}")


def run_cases(cases, diagnose=None):
    """Runs (name, function) pairs; prints each outcome; exits 1 when any failed. After a
    failure, `diagnose(name)` (when given) answers what to print with it: where the screenshot
    of the failing window is, and the app's log; then every server the script started says how
    it stands, with the end of its output and log."""
    failed = 0
    for name, fn in cases:
        try:
            fn()
            print(f"PASS {name}", flush=True)
        except Exception as e:  # noqa: BLE001 - every failure is reported the same way
            failed += 1
            print(f"FAIL {name}: {e}", flush=True)
            if diagnose is not None:
                try:
                    print(diagnose(name), flush=True)
                except Exception as d:  # noqa: BLE001 - the failure above is what counts
                    print(f"(no diagnostics: {d})", flush=True)
            reports = server_reports()
            if reports:
                print(reports, flush=True)
    if failed:
        sys.exit(1)


def skip_if_unusable():
    """Exits with status 77, which CTest counts as skipped, when QUIETPAD_SKIP_WINDOW_TESTS says
    why the window tests cannot run here."""
    if os.environ.get("QUIETPAD_SKIP_WINDOW_TESTS"):
        print(os.environ["QUIETPAD_SKIP_WINDOW_TESTS"])
        sys.exit(77)
