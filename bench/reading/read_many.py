#!/usr/bin/python3
"""dapan-cli read over many sheet images into a fresh exam: wall and CPU time, peak memory and what
became of the sheets. Run by hand:

    DAPAN_CLI=build/dapan-cli bench/reading/read_many.py [COUNT] [SCANS]

Rendering the sheets takes longer than reading them; with SCANS given, the rendered sheets are kept
in that folder and only missing ones are rendered on the next run.
"""
import collections
import json
import os
import struct
import subprocess
import sys
import tempfile

CLI = os.environ.get("DAPAN_CLI", "dapan-cli")


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    with tempfile.TemporaryDirectory(prefix="dapan-read-") as tmp:
        scans = sys.argv[2] if len(sys.argv) > 2 else os.path.join(tmp, "scans")
        os.makedirs(scans, exist_ok=True)
        names = [os.path.join(scans, f"sheet{i:04}.jpg") for i in range(count)]
        for i, name in enumerate(names):
            if os.path.exists(name):
                continue
            subprocess.run([CLI, "render", "--seed", str(5000 + i), "--rotation", "0.2", "--noise", "6",
                            "--quality", "90", name + ".part.jpg"], check=True, capture_output=True)
            os.rename(name + ".part.jpg", name)  # a run stopped while rendering leaves no half sheet
        size = sum(os.path.getsize(n) for n in names)
        # An answer key with one correct option per question.
        record = struct.pack("<20i", *([1] * 20)) + struct.pack("<20i", *([500] * 20)) + bytes(40)
        with open(os.path.join(tmp, "bench.dap"), "wb") as f:
            f.write(record * 3 + bytes(200) * 10)

        # A fresh Python runs read alone, so its children's peak memory is read's own.
        measure = ("import json, resource, subprocess, sys, time\n"
                   "start = time.perf_counter()\n"
                   "out = subprocess.run(sys.argv[1:], capture_output=True).stdout\n"
                   "wall = time.perf_counter() - start\n"
                   "u = resource.getrusage(resource.RUSAGE_CHILDREN)\n"
                   "print(json.dumps([wall, u.ru_utime + u.ru_stime, u.ru_maxrss, out.decode('utf-8')]))\n")
        report = subprocess.run([sys.executable, "-c", measure, CLI, "--dir", tmp, "--exam", "bench", "read",
                                 "--no-roster-check", "--no-blank-check", "--no-multi-check", scans],
                                capture_output=True, check=True)
        wall, cpu, maxrss_kb, out = json.loads(report.stdout)
        lines = [json.loads(line) for line in out.splitlines()]
        outcomes = collections.Counter(l["outcome"] for l in lines if "outcome" in l)

    print(f"{count} JPEG sheets (1600 x 1800, quality 90, {size / count / 1024:.0f} KB each): {dict(outcomes)}")
    print(f"dapan-cli read: {wall:.2f} s wall, {cpu:.2f} s CPU ({1000 * cpu / count:.1f} ms CPU per sheet), "
          f"peak memory {maxrss_kb / 1024:.1f} MB")


if __name__ == "__main__":
    main()
