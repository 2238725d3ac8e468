#!/usr/bin/env python3
"""Writes the property lists that bench-plist times the readers on, made by Python's plistlib
from a fixed seed, each in XML (.xml) and binary (.bin). The messages a phone and the daemon
send, at their own sizes:
  reply      a lockdown GetValue reply of one text (about 0.3 KB as XML)
  disk       the disk usage domain's dictionary of numbers (about 1 KB)
  pairing    a pairing record: three certificates and two keys as PEM data, with its ids
             (about 11 KB)
  battery    the diagnostics relay's battery registry: numbers, flags, texts, lists of numbers
             and short data in nested dictionaries (about 19 KB)
and lists of about SIZE bytes (5 MB unless given):
  nested     a dictionary of dictionaries of mixed values, with arrays and dictionaries nested
             in them up to three levels
  flat       an array of mixed single values
  plist_shapes.py FOLDER [SIZE]"""
import base64
import datetime
import plistlib
import random
import sys


def word(rng, low, high):
    return "".join(rng.choices("abcdefghijklmnopqrstuvwxyz-_0123456789", k=rng.randint(low, high)))


def scalar(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return word(rng, 3, 40)
    if kind == 1:
        return rng.randint(-(2**40), 2**40)
    if kind == 2:
        return rng.uniform(-1e6, 1e6)
    if kind == 3:
        return rng.random() < 0.5
    if kind == 4:
        return datetime.datetime(2001, 1, 1) + datetime.timedelta(seconds=rng.randint(0, 2**30))
    return rng.randbytes(rng.randint(4, 48))


def mixed(rng, depth):
    if depth == 0 or rng.random() < 0.5:
        return scalar(rng)
    if rng.random() < 0.5:
        return [mixed(rng, depth - 1) for _ in range(rng.randint(0, 6))]
    return {word(rng, 3, 12): mixed(rng, depth - 1) for _ in range(rng.randint(0, 6))}


def nested(rng, count):
    return {f"item-{n:06d}": {word(rng, 3, 10): mixed(rng, 3) for _ in range(8)} for n in range(count)}


def flat(rng, count):
    return [scalar(rng) for _ in range(count)]


def reply(rng):
    return {"Key": "ProductVersion", "Request": "GetValue", "Value": "17.5.1"}


def disk(rng):
    names = ("TotalDiskCapacity", "TotalDataCapacity", "TotalDataAvailable", "TotalSystemCapacity",
             "TotalSystemAvailable", "AmountDataAvailable", "AmountDataReserved", "PhotoUsage",
             "CameraUsage", "MobileApplicationUsage")
    value = {name: rng.randint(2**20, 2**38) for name in names}
    value["NANDInfo"] = rng.randbytes(64)
    return {"Domain": "com.apple.disk_usage", "Request": "GetValue", "Value": value}


def pem(rng, label, size):
    body = base64.b64encode(rng.randbytes(size)).decode()
    lines = [body[i:i + 64] for i in range(0, len(body), 64)]
    return f"-----BEGIN {label}-----\n{chr(10).join(lines)}\n-----END {label}-----\n".encode()


def pairing(rng):
    return {"DeviceCertificate": pem(rng, "CERTIFICATE", 700),
            "HostPrivateKey": pem(rng, "PRIVATE KEY", 1190),
            "HostCertificate": pem(rng, "CERTIFICATE", 700),
            "RootPrivateKey": pem(rng, "PRIVATE KEY", 1190),
            "RootCertificate": pem(rng, "CERTIFICATE", 700),
            "SystemBUID": "30B5D1E2-7A1C-4F0B-9E3D-5C2A8B6F1D04",
            "HostID": "5B1D7C1E-2F4A-4C8D-B7E9-1A3C5E7F9B2D", "EscrowBag": rng.randbytes(1200),
            "WiFiMACAddress": "a4:83:e7:00:00:01", "UDID": "00008030-001A2B3C4D5E6F70"}


def reading(rng):
    """One entry of a registry: mostly numbers, then flags, texts, lists of numbers and data."""
    kind = rng.randrange(10)
    if kind < 5:
        return rng.randint(-(2**15), 2**31)
    if kind == 5:
        return rng.random() < 0.5
    if kind == 6:
        return word(rng, 4, 24)
    if kind == 7:
        return [rng.randint(0, 2**16) for _ in range(rng.randint(2, 15))]
    if kind == 8:
        return rng.randbytes(rng.randint(8, 96))
    return {word(rng, 6, 20): rng.randint(0, 2**31) for _ in range(rng.randint(2, 8))}


def battery(rng, count=154):
    registry = {"DesignCapacity": 3279, "AppleRawMaxCapacity": 2891, "NominalChargeCapacity": 2930,
                "CycleCount": 412}
    data = {word(rng, 6, 22): reading(rng) for _ in range(count // 2)}
    registry.update({word(rng, 6, 22): reading(rng) for _ in range(count // 2)},
                    BatteryData=dict(data, DesignCapacity=3279, CycleCount=412))
    return {"Diagnostics": {"IORegistry": registry}, "Status": "Success"}


def write(path, make, fmt, size):
    # Scaled from a sample, then once more from the first try, to land near the size.
    count = 1000
    for _ in range(2):
        data = plistlib.dumps(make(random.Random(7), count), fmt=fmt)
        count = max(1, round(count * size / len(data)))
    write_value(path, make(random.Random(7), count), fmt)


def write_value(path, value, fmt):
    with open(path, "wb") as out:
        out.write(plistlib.dumps(value, fmt=fmt, sort_keys=False))


def main():
    folder = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 5_000_000
    for name, make in (("reply", reply), ("disk", disk), ("pairing", pairing), ("battery", battery)):
        write_value(f"{folder}/{name}.xml", make(random.Random(7)), plistlib.FMT_XML)
        write_value(f"{folder}/{name}.bin", make(random.Random(7)), plistlib.FMT_BINARY)
    for name, make in (("nested", nested), ("flat", flat)):
        write(f"{folder}/{name}.xml", make, plistlib.FMT_XML, size)
        write(f"{folder}/{name}.bin", make, plistlib.FMT_BINARY, size)


main()
