"""The two cases that scripts/bench-idle and scripts/bench-start measure Pralix in: without the
Android debug bridge tool, and with Debian's `adb` on the search path, as a user with Android
phones has it. Neither case meets a server of the user's on 5037: the case with adb gives the
tool's server a port of its own, and ends it afterwards; the case without adb asks a port that
the benchmark holds closed, as a machine without adb answers. Both cases keep their temporary
files in the benchmark's folder, so the server's log goes with it.

PRALIX_BENCH_ADB names another adb executable to link in place of Debian's; Debian's package is
installed when neither is there.
"""

import os
import signal
import socket
import subprocess
import sys
import time

DEBIAN_ADB = "/usr/bin/adb"
# Places the program looks at whatever the search path says: an adb there leaves no case
# without the tool.
FIXED_PLACES = ("/opt/homebrew/bin/adb", "/usr/local/bin/adb")
# Variables by which the program finds the tool or its server, which neither case takes from the
# caller.
SDK_VARIABLES = ("ANDROID_HOME", "ANDROID_SDK_ROOT", "LOCALAPPDATA", "ANDROID_ADB_SERVER_PORT",
                 "ADB_SERVER_SOCKET", "ANDROID_ADB_SERVER_ADDRESS")


def ensure_adb():
    """The adb to link: PRALIX_BENCH_ADB, else Debian's, installed when it is missing."""
    chosen = os.environ.get("PRALIX_BENCH_ADB")
    if chosen:
        if not os.access(chosen, os.X_OK):
            sys.exit(f"PRALIX_BENCH_ADB names {chosen}, which is no program")
        return chosen
    if not os.path.exists(DEBIAN_ADB):
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        print("installing Debian's adb, which the case with adb runs", flush=True)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "adb"],
                       check=True, env=env)
    return DEBIAN_ADB


def path_without_adb(search_path, work):
    """The search path with every folder that holds an adb replaced by a folder of links to its
    other programs."""
    folders = []
    for i, folder in enumerate(search_path.split(":")):
        if not folder or not os.path.lexists(os.path.join(folder, "adb")):
            folders.append(folder)
            continue
        shadow = os.path.join(work, f"path-{i}")
        os.mkdir(shadow)
        for name in os.listdir(folder):
            if name != "adb":
                os.symlink(os.path.join(folder, name), os.path.join(shadow, name))
        folders.append(shadow)
    return ":".join(folders)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def closed_port():
    """A socket bound to a port of 127.0.0.1 that never listens: while it is open, no server can
    take the port, and a connection to it is refused."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    return s


class AdbCases:
    """Environments for both cases, and the adb server that the case with adb starts."""

    def __init__(self, work):
        for place in FIXED_PLACES:
            if os.path.lexists(place):
                sys.exit(f"{place} exists, and Pralix finds adb there whatever the search path: "
                         "move it away to measure the case without adb")
        self.adb = ensure_adb()
        self.plain_path = path_without_adb(os.environ.get("PATH", ""), work)
        self.adb_folder = os.path.join(work, "adb-bin")
        os.mkdir(self.adb_folder)
        os.symlink(self.adb, os.path.join(self.adb_folder, "adb"))
        self.port = free_port()
        self.closed = closed_port()
        self.temporary = os.path.join(work, "tmp")
        os.mkdir(self.temporary)

    def env(self, base, with_adb):
        env = {k: v for k, v in base.items() if k not in SDK_VARIABLES}
        env["PATH"] = self.plain_path
        env["TMPDIR"] = self.temporary
        if with_adb:
            env["PATH"] = self.adb_folder + ":" + self.plain_path
            env["ANDROID_ADB_SERVER_PORT"] = str(self.port)
        else:
            env["ANDROID_ADB_SERVER_PORT"] = str(self.closed.getsockname()[1])
        return env

    def server_pids(self):
        """The adb servers on this case's port: they leave the program's process tree (their own
        session, parented to init)."""
        wanted = ["-L", f"tcp:{self.port}", "fork-server"]
        pids = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open(f"/proc/{name}/cmdline", "rb") as f:
                    args = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if all(w in args for w in wanted):
                pids.append(int(name))
        return pids

    def end_server(self, home):
        """Asks the server to end, as adb's users do, then ends what is left of it."""
        env = dict(self.env(os.environ, True), HOME=home)
        subprocess.run([self.adb, "kill-server"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
        deadline = time.monotonic() + 5
        while self.server_pids() and time.monotonic() < deadline:
            time.sleep(0.1)
        for pid in self.server_pids():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
