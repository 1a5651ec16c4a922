#!/usr/bin/env python3
"""Helpers for scripts/compare-renders.sh (standard library only).

  inputs <dir>             writes noise-<rate>.wav and sweep-<rate>.wav (32-bit float stereo)
  cases <render-host> <plugin>
                           prints one line per render case: a name, a tab, then id=value settings
  compare <old-dir> <new-dir> <tolerance>
                           compares every WAV of <old-dir> with its namesake in <new-dir>,
                           prints one line per file and a summary; exits 1 if any differs
                           by more than the tolerance at any sample, or a file is missing
"""

import array
import math
import os
import random
import struct
import subprocess
import sys

RATES = (44100, 48000, 96000)
SECONDS = 2.0
SKIPPED_RANGE_WORDS = ("Mix", "Input", "Output")


def write_float_wav(path, rate, frames):
    """frames: list of (left, right) floats."""
    data = array.array("f")
    for left, right in frames:
        data.append(left)
        data.append(right)
    if sys.byteorder != "little":
        data.byteswap()
    payload = data.tobytes()
    channels, bits = 2, 32
    header = b"RIFF" + struct.pack("<I", 4 + 26 + 8 + len(payload)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 18, 3, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits) + b"\0\0"
    header += b"data" + struct.pack("<I", len(payload))
    with open(path, "wb") as f:
        f.write(header + payload)


def read_float_wav(path):
    """The samples of a 32-bit float WAV, interleaved, and its channel count."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(path + ": not a WAV file")
    position, channels, data = 12, 0, None
    while position + 8 <= len(blob):
        kind, size = blob[position:position + 4], struct.unpack("<I", blob[position + 4:position + 8])[0]
        body = blob[position + 8:position + 8 + size]
        if kind == b"fmt ":
            tag, channels = struct.unpack("<HH", body[:4])
            bits = struct.unpack("<H", body[14:16])[0]
            if bits != 32 or tag not in (3, 0xFFFE):
                raise ValueError(path + ": not 32-bit float")
        elif kind == b"data":
            data = body
        position += 8 + size + (size & 1)
    samples = array.array("f")
    samples.frombytes(data[: len(data) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples, channels


def make_inputs(directory):
    os.makedirs(directory, exist_ok=True)
    for rate in RATES:
        count = int(SECONDS * rate)
        noise = random.Random(rate)
        write_float_wav(os.path.join(directory, "noise-%d.wav" % rate), rate,
                        [(noise.uniform(-0.7, 0.7), noise.uniform(-0.7, 0.7)) for _ in range(count)])
        # A logarithmic sweep from 20 Hz to 20 kHz, a quarter period apart between the channels.
        low, high = 20.0, min(20000.0, 0.45 * rate)
        growth = math.log(high / low)
        frames = []
        for n in range(count):
            t = n / rate
            phase = 2 * math.pi * low * SECONDS / growth * (math.exp(growth * t / SECONDS) - 1)
            frames.append((0.5 * math.sin(phase), 0.5 * math.cos(phase)))
        write_float_wav(os.path.join(directory, "sweep-%d.wav" % rate), rate, frames)


def list_parameters(host, plugin):
    listing = subprocess.run([host, "--plugin", plugin, "--list-parameters"], check=True,
                             capture_output=True, text=True).stdout
    names = []
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) >= 4:
            names.append(fields[2])
    return names


def print_cases(host, plugin):
    """Each module alone at a steady 60 % mix, then swept: its mix from 60 to 90 %
    and every other range companion at its highest; then all modules both ways."""
    names = list_parameters(host, plugin)
    modules = [name[: -len(" Follow")] for name in names if name.endswith(" Follow")]

    def steady(module):
        return ["%s Mix=60" % module]

    def swept(module):
        settings = ["%s Mix=60" % module, "%s Mix Range=90" % module]
        for name in names:
            if not name.startswith(module + " ") or not name.endswith(" Range"):
                continue
            word = name[len(module) + 1: -len(" Range")]
            if word not in SKIPPED_RANGE_WORDS:
                settings.append("%s=1000000" % name)
        return settings

    for module in modules:
        print(module.lower() + "-steady\t" + "\t".join(steady(module)))
        print(module.lower() + "-swept\t" + "\t".join(swept(module)))
    print("all-steady\t" + "\t".join(s for m in modules for s in steady(m)))
    print("all-swept\t" + "\t".join(s for m in modules for s in swept(m)))


def compare(old_directory, new_directory, tolerance):
    worst, failures, identical, total = 0.0, 0, 0, 0
    for name in sorted(os.listdir(old_directory)):
        if not name.endswith(".wav"):
            continue
        total += 1
        old_path, new_path = os.path.join(old_directory, name), os.path.join(new_directory, name)
        if not os.path.exists(new_path):
            print("MISSING  %s" % name)
            failures += 1
            continue
        with open(old_path, "rb") as a, open(new_path, "rb") as b:
            if a.read() == b.read():
                identical += 1
                print("same     %s" % name)
                continue
        old, _ = read_float_wav(old_path)
        new, _ = read_float_wav(new_path)
        if len(old) != len(new):
            print("LENGTH   %s (%d against %d samples)" % (name, len(old), len(new)))
            failures += 1
            continue
        difference = 0.0
        for x, y in zip(old, new):
            if x != y:
                d = abs(x - y) if not (math.isnan(x) or math.isnan(y)) else math.inf
                if d > difference:
                    difference = d
        worst = max(worst, difference)
        verdict = "within  " if difference <= tolerance else "DIFFERS "
        if difference > tolerance:
            failures += 1
        print("%s %s max %.3g" % (verdict, name, difference))
    print("%d renders: %d bit-identical, %d within %.0e, %d failing; largest difference %.3g"
          % (total, identical, total - identical - failures, tolerance, failures, worst))
    return 1 if failures or total == 0 else 0


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "inputs":
        make_inputs(arguments[1])
        return 0
    if len(arguments) >= 3 and arguments[0] == "cases":
        print_cases(arguments[1], arguments[2])
        return 0
    if len(arguments) >= 4 and arguments[0] == "compare":
        return compare(arguments[1], arguments[2], float(arguments[3]))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
