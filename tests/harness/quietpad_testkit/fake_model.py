"""The fake OpenAI-compatible model server (tests/tools/fake_model_main.cpp, built as
qtpd_fake_model) on 127.0.0.1."""

import json
import os

from .checks import check
from .processes import Process
from .waits import wait_until


class FakeModel:
    """Answers every request with `reply` as the message content and records each request body,
    one line each, in a file below `folder`."""

    def __init__(self, exe, folder, reply, env=None):
        self.reply_file = os.path.join(folder, "model-reply.txt")
        self.requests_file = os.path.join(folder, "model-requests.jsonl")
        with open(self.reply_file, "w") as f:
            f.write(reply)
        self.process = Process([exe, self.reply_file, self.requests_file], env, "model",
                               server=True)
        try:
            line = wait_until("the fake model's port", self._first_line)
            check(line.startswith("PORT "),
                  f"the fake model said {self.process.stdout()!r} {self.process.stderr()!r}")
        except BaseException:
            self.process.kill()
            raise
        self.port = int(line.split()[1])
        self.url = f"http://127.0.0.1:{self.port}"

    def _first_line(self):
        out = self.process.stdout()
        if "\n" in out:
            return out.split("\n", 1)[0]
        return None if self.process.alive() else "(exited)"

    def request_lines(self):
        """The request bodies received so far, as text, oldest first."""
        try:
            with open(self.requests_file) as f:
                return [line for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def requests(self):
        """The request bodies received so far, parsed."""
        return [json.loads(line) for line in self.request_lines()]

    def stop(self):
        self.process.kill()
