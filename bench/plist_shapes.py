#!/usr/bin/env python3
"""Writes the property lists that bench-plist times the readers on, each about SIZE bytes
(5 MB unless given), made by Python's plistlib from a fixed seed:
  nested.xml, nested.bin  a dictionary of dictionaries of mixed values, with arrays and
                          dictionaries nested in them up to three levels
  flat.xml, flat.bin      an array of mixed single values
  plist_shapes.py FOLDER [SIZE]"""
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


def write(path, make, fmt, size):
    # Scaled from a sample, then once more from the first try, to land near the size.
    count = 1000
    for _ in range(2):
        data = plistlib.dumps(make(random.Random(7), count), fmt=fmt)
        count = max(1, round(count * size / len(data)))
    data = plistlib.dumps(make(random.Random(7), count), fmt=fmt)
    with open(path, "wb") as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 5_000_000
    for name, make in (("nested", nested), ("flat", flat)):
        write(f"{folder}/{name}.xml", make, plistlib.FMT_XML, size)
        write(f"{folder}/{name}.bin", make, plistlib.FMT_BINARY, size)


main()
