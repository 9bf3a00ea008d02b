#!/usr/bin/python3
"""Writes the cells of the results benchmark into a copy of the template with openpyxl and saves
it: what BM_ResultsCellsOpenpyxl (results_workbook_bench.cpp) times beside our own job.

usage: openpyxl_results.py TEMPLATE CELLS OUTPUT

CELLS has a line per cell: sheet, row, column (from 0), "s" or "n", value, tab-separated.
Prints the seconds taken by loading the template, writing the cells and saving: wall and CPU.
"""
import sys
import time

from openpyxl import load_workbook

template, cells_file, output = sys.argv[1:4]
with open(cells_file, encoding="utf-8") as f:
    cells = [line.rstrip("\n").split("\t", 4) for line in f]

start, start_cpu = time.perf_counter(), time.process_time()
book = load_workbook(template)
sheets = book.worksheets
for sheet, row, col, kind, value in cells:
    sheets[int(sheet)].cell(row=int(row) + 1, column=int(col) + 1, value=float(value) if kind == "n" else value)
book.save(output)
print("%.3f %.3f" % (time.perf_counter() - start, time.process_time() - start_cpu))
