"""Two machines, one log: two Syncthing instances on loopback share the data roots of two scratch
homes. In each round the shared folder is paused on both sides, both sides write entries and
change the board through the real executable's tool modes, the folder is resumed, and once both
sides agree every entry is there under an id of its own, every card is in the column it was last
moved to, a deleted card stays deleted, and no conflict copy is left.

The machines stay connected throughout: pausing the folder keeps each side's changes from the
other as pausing the devices would, without waiting on Syncthing to dial again after each round.
Only the laptop dials (the desktop knows no address of it), so the two never dial each other at
once and drop the second connection. Each Syncthing picks its own ports (port 0), read back from
its log and its status, so no port chosen free can be taken before it is bound. When the test
fails, both Syncthings' logs and exit statuses are printed.

Usage: syncthing_test.py QUIETPAD SYNCTHING [ROUNDS]"""

import json
import os
import re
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
from quietpad_testkit.processes import Process, server_reports  # noqa: E402
from quietpad_testkit.waits import Failure, wait_until  # noqa: E402

PROJECT = "shop"
FOLDER_ID = "qtpd-data"
API_KEY = "fake-test-api-key-0123456789"
SETTLE_DEADLINE = 90.0
CONFLICT_MARKS = (".sync-conflict-", "conflicted copy")
GUI_LISTENING = re.compile(r"GUI and API listening on 127\.0\.0\.1:(\d+)")


class ClosedPort:
    """A port on 127.0.0.1 bound for the test's life but never listening: connections to it are
    refused, and no other process can take it meanwhile."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.port = self.socket.getsockname()[1]

    def close(self):
        self.socket.close()


class Machine:
    """A scratch home with Quietpad's settings, a watched project and a Syncthing instance."""

    def __init__(self, name, base, quietpad, syncthing, model_port):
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
                "ai": {"endpoint": f"http://127.0.0.1:{model_port}/v1/chat/completions",
                       "model": ""},
            }, f)
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        STNOUPGRADE="1", STNODEFAULTFOLDER="1")
        self._configure_syncthing(syncthing)
        self.log_path = os.path.join(self.home, "syncthing.log")
        self.process = Process([syncthing, "serve", f"--home={self.st_home}", "--no-browser",
                                "--no-restart", "--no-upgrade", f"--logfile={self.log_path}"],
                               self.env, f"syncthing-{name}", server=True,
                               log_file=self.log_path)
        self.gui_port = wait_until(f"{name}'s Syncthing to listen for its API", self._gui_port,
                                   SETTLE_DEADLINE)
        status = wait_until(f"{name}'s Syncthing to answer", self._status, SETTLE_DEADLINE)
        self.device_id = status["myID"]
        self.listen_address = wait_until(f"{name}'s Syncthing to listen for devices",
                                         self._listen_address, SETTLE_DEADLINE)

    def _running(self):
        if not self.process.alive():
            raise Failure(f"{self.name}'s Syncthing {self.process.status()}")

    def _gui_port(self):
        self._running()
        found = GUI_LISTENING.search(self.process.log())
        return int(found.group(1)) if found else None

    def _status(self):
        self._running()
        try:
            return self.rest("GET", "/rest/system/status")
        except OSError:
            return None

    def _listen_address(self):
        """The address its device listener took, once it listens without an error."""
        status = self._status()
        for listener in (status or {}).get("connectionServiceStatus", {}).values():
            if listener.get("error") is None:
                for address in listener.get("lanAddresses") or []:
                    if address.startswith("tcp://127.0.0.1:") and not address.endswith(":0"):
                        return address
        return None

    def _configure_syncthing(self, syncthing):
        subprocess.run([syncthing, "generate", f"--home={self.st_home}", "--no-default-folder",
                        "--skip-port-probing"], env=self.env, check=True, capture_output=True)
        path = os.path.join(self.st_home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:0"
        gui.find("apikey").text = API_KEY
        options = root.find("options")
        settings = {
            "listenAddress": "tcp://127.0.0.1:0",
            "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
            "relaysEnabled": "false", "natEnabled": "false", "urAccepted": "-1",
            "crashReportingEnabled": "false", "autoUpgradeIntervalH": "0",
            "startBrowser": "false",
            # The first connection is made at once rather than at the next minute's attempt.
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

    def share_with(self, peer, dial):
        """Shares the folder with `peer`; only with `dial` does this side know where to reach it
        (without discovery, "dynamic" finds no address)."""
        self.rest("POST", "/rest/config/devices", {
            "deviceID": peer.device_id, "name": peer.name,
            "addresses": [peer.listen_address] if dial else ["dynamic"]})
        self.rest("POST", "/rest/config/folders", {
            "id": FOLDER_ID, "label": FOLDER_ID, "path": self.data, "type": "sendreceive",
            "fsWatcherEnabled": True, "fsWatcherDelayS": 1, "rescanIntervalS": 5,
            "devices": [{"deviceID": self.device_id}, {"deviceID": peer.device_id}]})

    def set_paused(self, paused):
        self.rest("PATCH", f"/rest/config/folders/{FOLDER_ID}", {"paused": paused})

    def paused(self):
        """True once the folder runs no more: Syncthing 1.19 gives a paused folder no state."""
        return self.rest("GET", f"/rest/db/status?folder={FOLDER_ID}")["state"] == ""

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
        if self.process.alive():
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
    # A closed port: drafts fall back at once, and nothing leaves the machine.
    model_port = ClosedPort()
    started = time.monotonic()
    try:
        a = Machine("laptop", base, quietpad, syncthing, model_port.port)
        machines.append(a)
        b = Machine("desktop", base, quietpad, syncthing, model_port.port)
        machines.append(b)
        a.share_with(b, dial=True)
        b.share_with(a, dial=False)
        settle(a, b)

        expected = {}        # card id -> column it was moved to last
        deleted = set()
        titles = []          # every entry written, by the command it logged
        for number in range(1, rounds + 1):
            for m in (a, b):
                m.set_paused(True)
            wait_until("the folder to pause on both sides", lambda: a.paused() and b.paused())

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

            for m in (a, b):
                m.set_paused(False)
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
        model_port.close()
        shutil.rmtree(base, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    try:
        run(os.path.abspath(sys.argv[1]), sys.argv[2], rounds)
    except Exception as e:  # noqa: BLE001 - every failure is reported with the servers' logs
        print(f"FAIL {e if isinstance(e, Failure) else repr(e)}", flush=True)
        print(server_reports(), flush=True)
        sys.exit(1)
    print(f"PASS {rounds} rounds apart", flush=True)


if __name__ == "__main__":
    main()
