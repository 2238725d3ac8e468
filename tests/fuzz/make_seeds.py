"""Seeds the fuzz targets from the stand-in's transcripts (tests/support/standin).

    python3 make_seeds.py TRANSCRIPT_FOLDER CORPUS_FOLDER

Every message the stand-in sent becomes a seed of the reader that takes it (daemon packets,
lockdown frames), and every property list inside the messages, the pairing records in them too,
a seed of the XML or binary reader. Fails when a target gets no seed.
"""

import glob
import hashlib
import json
import os
import plistlib
import sys

TARGETS = ("usbmux_packet", "lockdown_frame", "xml_plist", "binary_plist")


def main():
    transcripts, corpus = sys.argv[1], sys.argv[2]
    seeds = {target: set() for target in TARGETS}

    def add_plist(body):
        seeds["binary_plist" if body.startswith(b"bplist00") else "xml_plist"].add(body)
        try:
            value = plistlib.loads(body)
        except Exception:
            return
        if isinstance(value, dict) and isinstance(value.get("PairRecordData"), bytes):
            add_plist(value["PairRecordData"])

    for path in sorted(glob.glob(os.path.join(transcripts, "*.jsonl"))):
        with open(path) as f:
            for line in f:
                entry = json.loads(line)
                if "raw" not in entry:
                    continue
                raw = bytes.fromhex(entry["raw"])
                header = 16 if entry["channel"] == "usbmuxd" else 4
                if entry["dir"] == "out":
                    reader = "usbmux_packet" if header == 16 else "lockdown_frame"
                    seeds[reader].add(raw)
                add_plist(raw[header:])

    for target, found in seeds.items():
        if not found:
            sys.exit(f"no seed for {target}: run the device-link tests first")
        folder = os.path.join(corpus, target)
        os.makedirs(folder, exist_ok=True)
        for seed in found:
            with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()), "wb") as f:
                f.write(seed)
        print(f"{target}: {len(found)} seeds")


if __name__ == "__main__":
    main()
