#!/usr/bin/python3
"""Writes the cells of the results benchmark (dumped by dapan_bench to /tmp/dapan-results-cells.tsv)
into a copy of the template with openpyxl and saves it, for a side-by-side time."""
import os
import sys
import tempfile
import time

from openpyxl import load_workbook

here = os.path.dirname(os.path.abspath(__file__))
template = os.path.join(here, "..", "..", "templates", "채점결과_blank.xlsx")
cells_file = sys.argv[1] if len(sys.argv) > 1 else "/tmp/dapan-results-cells.tsv"

with open(cells_file, encoding="utf-8") as f:
    cells = [line.rstrip("\n").split("\t", 4) for line in f]

start = time.perf_counter()
book = load_workbook(template)
sheets = book.worksheets
for sheet, row, col, kind, value in cells:
    sheets[int(sheet)].cell(row=int(row) + 1, column=int(col) + 1, value=float(value) if kind == "n" else value)
with tempfile.TemporaryDirectory() as out:
    book.save(os.path.join(out, "results.xlsx"))
print(f"openpyxl: {len(cells)} cells written and saved in {time.perf_counter() - start:.2f} s")
