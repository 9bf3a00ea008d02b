#!/bin/sh
# Makes the workbook fixtures of this folder with independent writers: openpyxl (Debian's
# python3-openpyxl) and LibreOffice headless. Run from anywhere; rewrites the files here.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
/usr/bin/python3 make_fixtures.py openpyxl
profile=$(mktemp -d /tmp/dapan-lo-XXXXXX)
convert() {  # convert FORMAT SOURCE TARGET
  out=$(mktemp -d /tmp/dapan-lo-out-XXXXXX)
  soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$1" --outdir "$out" "$2" >/dev/null 2>&1
  mv "$out"/* "$3"
  rmdir "$out"
}
convert xlsx kinds.xlsx kinds_lo.xlsx
convert xls kinds.xlsx kinds.xls
convert xls answer_key.xlsx answer_key.xls
convert xlsx template_source.xlsx template_lo.xlsx
rm -rf "$profile"
/usr/bin/python3 make_fixtures.py after-libreoffice
rm -f template_source.xlsx template_lo.xlsx
