#!/usr/bin/python3
"""How far a page may be turned, rescaled and shifted and still read exactly: renders sheets with
dapan-cli render over a sweep of each placement and decodes them. Every page comes out read
exactly, rejected (with its reason), or read wrongly, which must never happen. Run by hand:

    DAPAN_CLI=build/src/app/cli/dapan-cli bench/recognition/geometry_envelope.py [SEEDS [SWEEP...]]

SWEEP numbers the sweeps below from 1 (all when none is given).
"""
import json
import os
import subprocess
import sys
import tempfile

CLI = os.environ.get("DAPAN_CLI", "dapan-cli")
FIELDS = ("HAKGWA", "HAK", "SUHOM", "UNGSI", "CHUL", "SEX", "CITY", "DONG1", "DONG2", "answers")


# Around the edges of what is read.
SWEEPS = [
    ("turn (degrees)", "--rotation", [-3, -2.6, -2.5, -2.3, -2, 0, 2, 2.3, 2.5, 2.6, 2.8, 3], []),
    ("scale", "--scale", [0.93, 0.94, 0.95, 0.96, 0.97, 1, 1.03, 1.04, 1.05, 1.06], []),
    ("shift right (mm)", "--shift-x", [-8, -7, -6, -5.5, -5, 0, 5, 6, 7, 8], []),
    ("shift down (mm)", "--shift-y", [-5, -4.5, -4, -3, 0, 5, 6, 7, 8, 9], []),
    ("turn with scale 0.97, 5 mm down", "--rotation", [-2.5, -2, 0, 2, 2.5], ["--scale", "0.97", "--shift-y", "5"]),
    ("turn with scale 1.03, 5 mm left", "--rotation", [-2.5, -2, 0, 2, 2.5], ["--scale", "1.03", "--shift-x", "-5"]),
]


def outcome(truth, got):
    if not got.get("problems") and all(got.get(k) == truth.get(k) for k in FIELDS):
        return "exact"
    if "HAKGWA" not in got:
        return "rejected: " + (got["problems"][0][:40] if got.get("problems") else "?")
    return "WRONG"


def main():
    seeds = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    chosen = [int(a) for a in sys.argv[2:]] or list(range(1, len(SWEEPS) + 1))
    wrong = 0
    with tempfile.TemporaryDirectory(prefix="dapan-envelope-") as tmp:
        for number, (title, option, values, extra) in enumerate(SWEEPS, 1):
            if number not in chosen:
                continue
            print(f"\n{title}", flush=True)
            exact = {}
            for value in values:
                names = [os.path.join(tmp, f"s{i}.png") for i in range(seeds)]
                out = subprocess.run([CLI, "render", "--seed", "500", "--noise", "4", *extra, option, str(value), *names],
                                     capture_output=True, check=True).stdout.decode("utf-8")
                truths = [json.loads(line) for line in out.splitlines()]
                out = subprocess.run([CLI, "decode", *names], capture_output=True, check=True).stdout.decode("utf-8")
                results = [outcome(t, json.loads(line)) for t, line in zip(truths, out.splitlines())]
                wrong += results.count("WRONG")
                summary = sorted(set(results))
                print(f"  {value:+7.2f}: {', '.join(f'{results.count(r)} {r}' for r in summary)}", flush=True)
                exact[value] = all(r == "exact" for r in results)
            nominal = 1 if option == "--scale" else 0
            low = high = min(values, key=lambda v: abs(v - nominal))
            ordered = sorted(values)
            while ordered.index(low) > 0 and exact[ordered[ordered.index(low) - 1]]:
                low = ordered[ordered.index(low) - 1]
            while ordered.index(high) + 1 < len(ordered) and exact[ordered[ordered.index(high) + 1]]:
                high = ordered[ordered.index(high) + 1]
            print(f"  every page read exactly from {low} to {high}")
    print(f"\n{wrong} pages read wrongly")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
