"""Starts the stand-in daemon (usbmuxd_standin.py beside this file) and prints its paths.

    python3 run_standin.py --dir FOLDER [--config CONFIG.json] [--certs SHARED_FOLDER]

Prints {"socket", "record", "certs"} on one line once it listens, then serves until standard
input closes or SIGTERM comes.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from usbmuxd_standin import StandIn  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--config")
    parser.add_argument("--certs")
    args = parser.parse_args()
    config = {}
    if args.config:
        with open(args.config) as f:
            config = json.load(f)
    stand_in = StandIn(config, args.dir, args.certs)
    print(json.dumps(stand_in.start()), flush=True)
    sys.stdin.read()
    stand_in.stop()


if __name__ == "__main__":
    main()
