#!/bin/sh
# Seeds for workbook_fuzz: each workbook fixture as a whole file (first byte 0), and its first
# sheet's XML (first byte 1). Writes into the folder given (default: ./corpus).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/corpus}
mkdir -p "$out"
for f in "$here"/../../tests/spreadsheet/data/*.xlsx; do
  name=$(basename "$f" .xlsx)
  { printf '\000'; cat "$f"; } > "$out/$name.whole"
  { printf '\001'; unzip -p "$f" xl/worksheets/sheet1.xml 2>/dev/null || true; } > "$out/$name.sheet"
  { printf '\002'; unzip -p "$f" xl/sharedStrings.xml 2>/dev/null || true; } > "$out/$name.strings"
done
