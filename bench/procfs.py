"""What scripts/bench-idle and scripts/bench-start read of /proc: a program's process tree (the
program and its live descendants: its web and network processes, the tools it runs), the times and
memory of its processes, and the load average.
"""

import os


def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name (which may hold spaces)."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()


def tree(top):
    """`top` and every live process below it."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                parents[int(name)] = int(stat_fields(name)[1])
            except (OSError, IndexError):
                pass
    found, grew = {top}, True
    while grew:
        grew = False
        for pid, ppid in parents.items():
            if ppid in found and pid not in found:
                found.add(pid)
                grew = True
    return found


def name(pid):
    """The process's command name, cut at 15 characters as /proc keeps it."""
    with open(f"/proc/{pid}/comm") as f:
        return f.read().strip()


def ticks(pid):
    """utime, stime, cutime, cstime in clock ticks."""
    return [int(v) for v in stat_fields(pid)[11:15]]


# The parts of a program's tree by their command names; the top process is "main".
PARTS = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}


def memory_kib(top):
    """Resident and proportional set sizes (KiB) of the tree of `top` by part ("main", "web",
    "network", and any other descendant as "tools"), from each process's smaps_rollup; processes
    that end while being read are left out."""
    parts = {}
    for pid in tree(top):
        rss = pss = 0
        try:
            part = "main" if pid == top else PARTS.get(name(pid), "tools")
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    key, _, rest = line.partition(":")
                    if key == "Rss":
                        rss = int(rest.split()[0])
                    elif key == "Pss":
                        pss = int(rest.split()[0])
        except OSError:
            continue
        old_rss, old_pss = parts.get(part, (0, 0))
        parts[part] = (old_rss + rss, old_pss + pss)
    return parts


def loadavg():
    """The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them."""
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
