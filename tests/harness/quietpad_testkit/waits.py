"""Waiting on a condition with a deadline, never for a fixed time."""

import time

DEADLINE = 30.0


class Failure(Exception):
    """A test's expectation did not hold; the text says which."""


def wait_until(what, condition, deadline=DEADLINE, interval=0.05):
    """Polls `condition` until it answers something truthy and answers that; raises Failure naming
    `what` once `deadline` seconds have passed."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)
