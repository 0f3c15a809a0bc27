"""Two machines, one log: two Syncthing instances on loopback share the data roots of two scratch
homes. In each round the devices are paused, both sides write entries and change the board
through the real executable's tool modes, the devices are resumed, and once both sides agree
every entry is there under an id of its own, every card is in the column it was last moved to,
a deleted card stays deleted, and no conflict copy is left.

Usage: syncthing_test.py QUIETPAD SYNCTHING [ROUNDS]"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from quietpad_testkit.checks import check, check_eq  # noqa: E402
from quietpad_testkit.processes import Process  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402

PROJECT = "shop"
FOLDER_ID = "qtpd-data"
API_KEY = "fake-test-api-key-0123456789"
SETTLE_DEADLINE = 90.0
CONFLICT_MARKS = (".sync-conflict-", "conflicted copy")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Machine:
    """A scratch home with Quietpad's settings, a watched project and a Syncthing instance."""

    def __init__(self, name, base, quietpad, syncthing):
        self.name = name
        self.quietpad = quietpad
        self.home = os.path.join(base, name)
        self.data = os.path.join(self.home, "data")
        self.project = os.path.join(self.home, "work", PROJECT)
        self.st_home = os.path.join(self.home, "syncthing")
        for folder in (self.data, self.project, os.path.join(self.data, ".stfolder")):
            os.makedirs(folder, exist_ok=True)
        # Quietpad's own temporary files and the board's lock stay on each machine.
        with open(os.path.join(self.data, ".stignore"), "w", encoding="utf-8") as f:
            f.write("(?d)*.tmp-*\n(?d)*.lock\n")
        config_dir = os.path.join(self.home, ".config", "QTPD")
        os.makedirs(config_dir)
        with open(os.path.join(config_dir, "config.json"), "w", encoding="utf-8") as f:
            json.dump({
                "dataRoot": self.data,
                "watchedFolders": [self.project],
                # A closed port: drafts fall back at once, and nothing leaves the machine.
                "ai": {"endpoint": f"http://127.0.0.1:{free_port()}/v1/chat/completions",
                       "model": ""},
            }, f)
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        STNOUPGRADE="1", STNODEFAULTFOLDER="1")
        self.gui_port = free_port()
        self.listen_port = free_port()
        self._configure_syncthing(syncthing)
        self.process = Process([syncthing, "serve", f"--home={self.st_home}", "--no-browser",
                                "--no-restart", "--no-upgrade",
                                f"--gui-address=http://127.0.0.1:{self.gui_port}"],
                               self.env, f"syncthing-{name}")
        self.device_id = wait_until(f"{name}'s Syncthing to answer", self._my_id, SETTLE_DEADLINE)

    def _configure_syncthing(self, syncthing):
        subprocess.run([syncthing, "generate", f"--home={self.st_home}", "--no-default-folder",
                        "--skip-port-probing"], env=self.env, check=True, capture_output=True)
        path = os.path.join(self.st_home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = f"127.0.0.1:{self.gui_port}"
        gui.find("apikey").text = API_KEY
        options = root.find("options")
        settings = {
            "listenAddress": f"tcp://127.0.0.1:{self.listen_port}",
            "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
            "relaysEnabled": "false", "natEnabled": "false", "urAccepted": "-1",
            "crashReportingEnabled": "false", "autoUpgradeIntervalH": "0",
            "startBrowser": "false",
            # Resumed devices connect again at once rather than at the next minute's attempt.
            "reconnectionIntervalS": "1",
        }
        for key, value in settings.items():
            for old in options.findall(key):
                options.remove(old)
            ET.SubElement(options, key).text = value
        tree.write(path)

    def rest(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}", data=data,
                                         method=method, headers={"X-API-Key": API_KEY})
        with urllib.request.urlopen(request, timeout=10) as reply:
            text = reply.read()
        return json.loads(text) if text.strip() else None

    def _my_id(self):
        try:
            return self.rest("GET", "/rest/system/status")["myID"]
        except OSError:
            return None

    def share_with(self, peer):
        self.rest("POST", "/rest/config/devices", {
            "deviceID": peer.device_id, "name": peer.name,
            "addresses": [f"tcp://127.0.0.1:{peer.listen_port}"]})
        self.rest("POST", "/rest/config/folders", {
            "id": FOLDER_ID, "label": FOLDER_ID, "path": self.data, "type": "sendreceive",
            "fsWatcherEnabled": True, "fsWatcherDelayS": 1, "rescanIntervalS": 5,
            "devices": [{"deviceID": self.device_id}, {"deviceID": peer.device_id}]})

    def connected(self, peer):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return connections.get(peer.device_id, {}).get("connected", False)

    def in_sync_with(self, peer):
        status = self.rest("GET", f"/rest/db/status?folder={FOLDER_ID}")
        completion = self.rest("GET",
                               f"/rest/db/completion?folder={FOLDER_ID}&device={peer.device_id}")
        return (status["state"] == "idle" and status["needTotalItems"] == 0
                and completion["completion"] == 100 and completion["needItems"] == 0)

    def tool(self, *args, stdin=""):
        """Runs a tool mode of the real executable in the project folder; answers its output."""
        done = subprocess.run([self.quietpad, *args], cwd=self.project, env=self.env,
                              input=stdin, capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise Failure(f"{self.name}: quietpad {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def log_failed_command(self, command):
        self.tool("--qtpd-shell-error-stdin", "1", stdin=command)

    def add_card(self, title):
        return json.loads(self.tool("--qtpd-task", "add", PROJECT, title))["id"]

    def cards(self):
        return {c["id"]: c for c in json.loads(self.tool("--qtpd-task", "list", PROJECT))}

    def files(self):
        """Every synced file under the data root with its bytes, by path below the root."""
        found = {}
        for folder, dirs, names in os.walk(self.data):
            dirs[:] = [d for d in dirs if not d.startswith(".st")]
            for name in names:
                if name.startswith((".syncthing.", "~syncthing~", ".st")) or \
                        ".tmp-" in name or name.endswith(".lock"):
                    continue
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    found[os.path.relpath(path, self.data)] = f.read()
        return found

    def entries(self):
        """(session folder, id, title) of every entry file, from the headers."""
        out = []
        for rel, data in self.files().items():
            parts = rel.split(os.sep)
            if len(parts) != 4 or not parts[3].startswith("entry-"):
                continue
            header = dict(line.split(": ", 1) for line in data.decode().split("\n---")[0]
                          .splitlines()[1:] if ": " in line)
            out.append((parts[2], header["id"], header["title"]))
        return sorted(out)

    def stop(self):
        try:
            self.rest("POST", "/rest/system/shutdown")
            self.process.wait_exit()
        except (OSError, Failure):
            pass
        self.process.kill()


def settle(a, b):
    """Waits until both sides are connected, report nothing left to do, and hold the same files."""
    def agreed():
        return (a.connected(b) and b.connected(a) and a.in_sync_with(b) and b.in_sync_with(a)
                and a.files() == b.files())
    wait_until("both sides to settle", agreed, SETTLE_DEADLINE, interval=0.2)


def conflict_copies(machine):
    return [p for p in machine.files() if any(mark in p for mark in CONFLICT_MARKS)]


def run(quietpad, syncthing, rounds):
    base = tempfile.mkdtemp(prefix="qtpd-sync-")
    machines = []
    started = time.monotonic()
    try:
        a = Machine("laptop", base, quietpad, syncthing)
        machines.append(a)
        b = Machine("desktop", base, quietpad, syncthing)
        machines.append(b)
        a.share_with(b)
        b.share_with(a)
        settle(a, b)

        expected = {}        # card id -> column it was moved to last
        deleted = set()
        titles = []          # every entry written, by the command it logged
        for number in range(1, rounds + 1):
            for m, peer in ((a, b), (b, a)):
                m.rest("POST", f"/rest/system/pause?device={peer.device_id}")
            wait_until("the devices to part", lambda: not a.connected(b) and not b.connected(a))

            # Both write the same day's session while apart, each its own entries and cards.
            for m in (a, b):
                for k in (1, 2):
                    command = f"make round-{number}-{m.name}-{k}"
                    m.log_failed_command(command)
                    titles.append(command)
                new = m.add_card(f"round {number} on {m.name}")
                m.tool("--qtpd-task", "move", PROJECT, new, "doing")
                expected[new] = "doing"
            # A card both had before: the laptop moves it, then the desktop moves it again
            # later; the later move wins. Another is deleted on one side and left alone on the
            # other, and stays deleted.
            shared = [c for c in expected if c not in deleted]
            if len(shared) >= 3:
                moved, gone = shared[0], shared[1]
                a.tool("--qtpd-task", "move", PROJECT, moved, "todo")
                b.tool("--qtpd-task", "move", PROJECT, moved, "done")
                expected[moved] = "done"
                b.tool("--qtpd-task", "delete", PROJECT, gone)
                deleted.add(gone)
                del expected[gone]

            for m, peer in ((a, b), (b, a)):
                m.rest("POST", f"/rest/system/resume?device={peer.device_id}")
            settle(a, b)
            # Both changed the board while apart: the engine kept one side as a conflict copy.
            copies = conflict_copies(a)
            check(copies, f"round {number}: the engine made no conflict copy of the board")
            # A board command on each side merges what the engine kept apart; the copies go.
            for m in (a, b):
                m.cards()
                settle(a, b)
            check_eq(conflict_copies(a) + conflict_copies(b), [],
                     f"round {number}: conflict copies left")

            seen = {}
            for m in (a, b):
                entries = m.entries()
                ids = [(session, entry_id) for session, entry_id, _ in entries]
                check_eq(len(set(ids)), len(ids), f"round {number}: {m.name}'s entry ids distinct")
                # A fallback draft's title ends with the command it logged.
                check_eq(sorted(t.rsplit(": ", 1)[-1] for _, _, t in entries), sorted(titles),
                         f"round {number}: {m.name}'s entries")
                cards = m.cards()
                check_eq({i: c["column"] for i, c in cards.items()}, expected,
                         f"round {number}: {m.name}'s board")
                seen[m.name] = (len(entries), len(cards))
            check(seen[a.name] == seen[b.name], f"round {number}: sides differ: {seen}")
            print(f"round {number}: each side sees {seen[a.name][0]} entries under distinct ids, "
                  f"{seen[a.name][1]} cards in their last columns, {len(deleted)} deleted; "
                  f"{len(copies)} conflict copy merged, none left ({time.monotonic() - started:.0f} s)", flush=True)
    finally:
        for m in machines:
            m.stop()
        shutil.rmtree(base, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    try:
        run(os.path.abspath(sys.argv[1]), sys.argv[2], rounds)
    except Failure as e:
        print(f"FAIL {e}", flush=True)
        sys.exit(1)
    print(f"PASS {rounds} disconnected rounds", flush=True)


if __name__ == "__main__":
    main()
