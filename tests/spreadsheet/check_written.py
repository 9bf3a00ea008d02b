"""Checks a workbook written by workbook_write_test with independent tools.

usage: check_written.py TEMPLATE WRITTEN WORKDIR

openpyxl reads the values and styles of written cells, untouched cells, formulas, merged cells,
widths and print settings; zipfile compares the parts we did not write byte for byte; LibreOffice
headless converts the first sheet to csv, recalculating the formulas that show the written data.
Exits non-zero with a message on the first difference.
"""
import csv
import os
import subprocess
import sys
import zipfile

import openpyxl

template_path, written_path, workdir = sys.argv[1:4]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


template = openpyxl.load_workbook(template_path)
written = openpyxl.load_workbook(written_path)
check(template.sheetnames == written.sheetnames, "sheet names changed: %s" % written.sheetnames)
card_t, card = template["Card"], written["Card"]

# Written cells: values, and the template's styles kept.
check(card["K1"].value == "홍길동", "K1 value %r" % card["K1"].value)
check(card["K1"].font.b and card["K1"].fill.fgColor.rgb == card_t["K1"].fill.fgColor.rgb, "K1 style lost")
check(card["K5"].value == 87.5 and card["K5"].number_format == "0.00", "K5 %r %r" % (card["K5"].value, card["K5"].number_format))
check(card["K6"].value == 2019001234, "K6 %r" % card["K6"].value)
check(card["K7"].value == 0.1, "K7 %r" % card["K7"].value)
check(card["K2"].value == " 앞뒤 공백 ", "K2 %r" % card["K2"].value)
check(card["K3"].value == "tab\tand\nline", "K3 %r" % card["K3"].value)
check(card["M3"].value == "column style" and card["M3"].font.i, "M3 did not take the column style")
check(card["C20"].value == 20 and card["C20"].font.u == "single", "C20 did not take the row style")
check(card["B3"].value == "replaced formula", "B3 %r" % card["B3"].value)

# Untouched content.
check(card["A1"].value == "Name:" and card["A2"].value == "Total:", "labels changed")
check(card["B1"].value == "=K1" and card["B2"].value == "=SUM(K5:K7)", "formulas lost: %r %r" % (card["B1"].value, card["B2"].value))
check(written["Other"]["B1"].value == "=Card!K5*2", "formula in another sheet lost")
check(written["Other"]["A1"].value == "untouched", "other sheet changed")
check([str(r) for r in card.merged_cells.ranges] == [str(r) for r in card_t.merged_cells.ranges], "merged cells changed")
check(card.column_dimensions["A"].width == card_t.column_dimensions["A"].width, "column width changed")
check(card.print_area == card_t.print_area, "print area changed: %r" % card.print_area)
check(card.page_setup.orientation == card_t.page_setup.orientation, "page setup changed")

# Package: parts we do not write are byte for byte the template's; the calculation chain is
# gone and the workbook recalculates on load.
# The written sheet and the sheet with a formula (its stored result dropped) are saved anew.
rewritten = {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
             "[Content_Types].xml"}
with zipfile.ZipFile(template_path) as zt, zipfile.ZipFile(written_path) as zw:
    names_t, names_w = set(zt.namelist()), set(zw.namelist())
    check(names_w == names_t - {"xl/calcChain.xml"}, "parts differ: %s" % sorted(names_t ^ names_w))
    for name in names_t & names_w - rewritten:
        check(zt.read(name) == zw.read(name), "part %s changed" % name)
    check(b"calcChain" not in zw.read("xl/_rels/workbook.xml.rels"), "calcChain relationship left")
    check(b"calcChain" not in zw.read("[Content_Types].xml"), "calcChain content type left")
    check(b'fullCalcOnLoad="1"' in zw.read("xl/workbook.xml"), "no fullCalcOnLoad")

# LibreOffice: converts without error and the formulas show the written values.
profile = os.path.join(workdir, "lo-profile")
subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                "--outdir", workdir, written_path], check=True, capture_output=True, timeout=120)
csv_path = os.path.join(workdir, os.path.splitext(os.path.basename(written_path))[0] + ".csv")
with open(csv_path, encoding="utf-8") as f:
    rows = list(csv.reader(f))
check(rows[0][1] == "홍길동", "LibreOffice B1 %r" % rows[0][1])
check(rows[1][1] in ("2019001321.6", "2019001321.60"), "LibreOffice B2 %r" % rows[1][1])

if failures:
    print("\n".join(failures))
    sys.exit(1)
