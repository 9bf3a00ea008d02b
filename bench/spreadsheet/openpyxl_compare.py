"""The million-cell template fill of workbook_bench.cpp, done with openpyxl, for comparison.

usage: /usr/bin/python3 openpyxl_compare.py [DAPAN_BENCH]

Makes a 36-sheet template (a heading cell and column widths per sheet), then times: load the
template copy, write 1,000,000 cells (numbers and short texts, spread over the sheets, the same
pattern as BM_FillTemplateMillionCells), save. With the path of dapan_bench it also runs our
benchmark and prints both times and their ratio.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import openpyxl

SHEETS, CELLS, COLUMNS = 36, 1000000, 30


def make_template(path):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for s in range(1, SHEETS + 1):
        ws = wb.create_sheet("S%d" % s)
        ws["A1"] = "heading"
        for letter in "ABC":
            ws.column_dimensions[letter].width = 12
    wb.save(path)


def fill(template, out):
    shutil.copyfile(template, out)
    start, start_cpu = time.perf_counter(), time.process_time()
    wb = openpyxl.load_workbook(out)
    rows_per_sheet = (CELLS // SHEETS + COLUMNS - 1) // COLUMNS
    written = 0
    for ws in wb.worksheets:
        for r in range(1, rows_per_sheet + 1):
            for c in range(COLUMNS):
                if written >= CELLS:
                    break
                # 0-based row r and column c of the C++ benchmark are cell (r + 1, c + 1).
                if c % 3 == 2:
                    ws.cell(r + 1, c + 1, "o" if c % 2 else "홍길동")
                else:
                    ws.cell(r + 1, c + 1, r * 0.25 + c)
                written += 1
    wb.save(out)
    return time.perf_counter() - start, time.process_time() - start_cpu


def main():
    with tempfile.TemporaryDirectory() as tmp:
        template = os.path.join(tmp, "template.xlsx")
        make_template(template)
        seconds, cpu = fill(template, os.path.join(tmp, "results.xlsx"))
    print("openpyxl %s: load + 1,000,000 cells + save: %.2f s (CPU %.2f s)" % (openpyxl.__version__, seconds, cpu))
    if len(sys.argv) > 1:
        result = subprocess.run([sys.argv[1], "--benchmark_filter=BM_FillTemplateMillionCells"],
                                capture_output=True, text=True, check=True)
        line = next(l for l in result.stdout.splitlines() if l.startswith("BM_FillTemplateMillionCells"))
        fields = re.split(r"\s+", line)
        ours, ours_cpu = float(fields[1]) / 1000.0, float(fields[3]) / 1000.0  # ms
        # CPU times compare fairly on a busy machine; wall times only on an idle one.
        print("dapan: %.2f s (CPU %.2f s)  ratio: %.1f times faster (CPU: %.1f)"
              % (ours, ours_cpu, seconds / ours, cpu / ours_cpu))


if __name__ == "__main__":
    main()
