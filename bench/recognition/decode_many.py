#!/usr/bin/python3
"""dapan-cli decode over many JPEG sheets: wall and CPU time, peak memory, and the floor of merely
decompressing the same files (Pillow's libjpeg, draft mode off). Run by hand:

    DAPAN_CLI=build/dapan-cli bench/recognition/decode_many.py [COUNT]
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

from PIL import Image

CLI = os.environ.get("DAPAN_CLI", "dapan-cli")


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    with tempfile.TemporaryDirectory(prefix="dapan-decode-") as tmp:
        names = [os.path.join(tmp, f"sheet{i:03}.jpg") for i in range(count)]
        subprocess.run([CLI, "render", "--seed", "1000", "--rotation", "0.2", "--noise", "6", "--quality", "90",
                        *names], check=True, capture_output=True)
        size = sum(os.path.getsize(n) for n in names)

        # A fresh Python runs decode alone, so its children's peak memory is decode's own.
        measure = ("import json, resource, subprocess, sys, time\n"
                   "start = time.perf_counter()\n"
                   "out = subprocess.run(sys.argv[1:], capture_output=True, check=True).stdout\n"
                   "wall = time.perf_counter() - start\n"
                   "u = resource.getrusage(resource.RUSAGE_CHILDREN)\n"
                   "print(json.dumps([wall, u.ru_utime + u.ru_stime, u.ru_maxrss, out.decode('utf-8')]))\n")
        report = subprocess.run([sys.executable, "-c", measure, CLI, "decode", *names], capture_output=True, check=True)
        wall, cpu, maxrss_kb, out = json.loads(report.stdout)
        results = [json.loads(line) for line in out.splitlines()]
        read = sum(1 for r in results if r.get("marks") == 29)

        start_cpu = time.process_time()
        start = time.perf_counter()
        for name in names:
            with Image.open(name) as im:
                im.load()
        floor_wall = time.perf_counter() - start
        floor_cpu = time.process_time() - start_cpu

    print(f"{count} JPEG sheets (1600 x 1800, quality 90, {size / count / 1024:.0f} KB each), {read} read with 29 marks")
    print(f"dapan-cli decode: {wall:.2f} s wall, {cpu:.2f} s CPU ({1000 * cpu / count:.1f} ms CPU per sheet), "
          f"peak memory {maxrss_kb / 1024:.1f} MB")
    print(f"decompressing only (Pillow): {floor_wall:.2f} s wall, {floor_cpu:.2f} s CPU "
          f"({1000 * floor_cpu / count:.1f} ms per sheet)")


if __name__ == "__main__":
    main()
