"""Seeds the fuzz targets from the stand-in's transcripts (tests/support/standin).

    python3 make_seeds.py TRANSCRIPT_FOLDER CORPUS_FOLDER LONG_FOLDER

Every message the stand-in sent becomes a seed of the reader that takes it (daemon packets,
lockdown frames), and every property list inside the messages, the pairing records in them too,
a seed of the XML or binary reader; the pairing records seed their own reader, their PEM texts
the PEM reader and the daemon's device lists their decoder. Fails when a target gets no seed.

LONG_FOLDER gets inputs as long as the message limit (4 MiB): an XML list of trues (also as a
lockdown frame and a daemon packet) and a binary list of shared references. They are run once,
apart from the corpus: mutating them would cost a second an input.
"""

import glob
import hashlib
import json
import os
import plistlib
import struct
import sys

TARGETS = ("usbmux_packet", "lockdown_frame", "xml_plist", "binary_plist", "pairing_record",
           "pem", "device_list")
LIMIT = 4 << 20


def long_inputs():
    """Inputs of the message limit's length, by target."""
    head, unit, tail = b"<plist><array>", b"<true/>\n", b"</array></plist>"
    xml = head + unit * ((LIMIT - len(head) - len(tail)) // len(unit)) + tail
    count = (LIMIT - 100) // 2
    objects = b"\x09" + b"\xaf\x12" + count.to_bytes(4, "big") + b"\x00\x00" * count
    table = 8 + len(objects)
    trailer = bytes(6) + bytes([1, 2]) + (2).to_bytes(8, "big") + (1).to_bytes(8, "big") + \
        table.to_bytes(8, "big")
    return {"xml_plist": xml,
            "binary_plist": b"bplist00" + objects + bytes([8, 9]) + trailer,
            "lockdown_frame": len(xml).to_bytes(4, "big") + xml,
            "usbmux_packet": struct.pack("<IIII", 16 + len(xml), 1, 8, 0) + xml}


def main():
    transcripts, corpus, long_folder = sys.argv[1], sys.argv[2], sys.argv[3]
    seeds = {target: set() for target in TARGETS}

    def add_plist(body):
        seeds["binary_plist" if body.startswith(b"bplist00") else "xml_plist"].add(body)
        try:
            value = plistlib.loads(body)
        except Exception:
            return
        if not isinstance(value, dict):
            return
        if "DeviceList" in value:
            seeds["device_list"].add(body)
        if isinstance(value.get("PairRecordData"), bytes):
            add_plist(value["PairRecordData"])
        if "HostPrivateKey" in value:
            seeds["pairing_record"].add(body)
            for item in value.values():
                if isinstance(item, bytes) and b"-----BEGIN" in item:
                    seeds["pem"].add(item)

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

    for target, data in long_inputs().items():
        os.makedirs(os.path.join(long_folder, target), exist_ok=True)
        with open(os.path.join(long_folder, target, "limit"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
