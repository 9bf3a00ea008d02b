"""Workbook fixtures for the spreadsheet and base data tests (see make_fixtures.sh).

openpyxl writes strings as shared strings and numbers as numbers, like the spreadsheet programs
the institution uses; LibreOffice adds stored formula results. A few files are put together by
hand with zipfile where the writers cannot make what we must read (rich text runs, a namespace
prefix, parts under unusual names).
"""
import sys
import zipfile

import openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.worksheet.properties import PageSetupProperties


def kinds():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Kinds"
    ws["A1"] = "Heading"
    ws["B1"] = 2019001234
    ws["C1"] = 2.5
    ws["D1"] = True
    ws["E1"] = "=1/0"
    ws["F1"] = "=B1+1"
    ws["G1"] = '="x"&A1'
    # row 2 left blank
    ws["A3"] = " 2019 001234 "
    ws["B3"] = -3.75
    ws["C3"] = "한글 텍스트"
    ws["D3"] = 1e20
    ws["E3"] = 0.1
    ws["A5"] = "after blank rows"
    ws["H10"].fill = PatternFill("solid", fgColor="FFFF00")  # a format, no value
    second = wb.create_sheet("Second")
    second["A1"] = "second sheet"
    wb.save("kinds.xlsx")


def active_second():
    wb = openpyxl.Workbook()
    wb.active["A1"] = "not shown"
    ws = wb.create_sheet("Shown")
    ws["C4"] = "top-left"
    ws["D5"] = 7
    wb.active = 1
    wb.save("active_second.xlsx")


def answer_key():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "정답"
    # Used area starts at B2: a heading row, then one row per question.
    ws.cell(2, 2, "문항")
    for s, subject in enumerate(["국어", "영어", "수학"]):
        ws.cell(2, 3 + 3 * s, subject + " 정답")
        ws.cell(2, 4 + 3 * s, "배점")
        ws.cell(2, 5 + 3 * s, "영역")
    for q in range(1, 21):
        row = 2 + q
        ws.cell(row, 2, q)
        ws.cell(row, 3, 13 if q == 1 else (q % 5) + 1)
        ws.cell(row, 4, 2.5 if q == 2 else 5)
        ws.cell(row, 5, (q % 5) + 1)
        ws.cell(row, 6, "24" if q == 1 else str((q % 5) + 1))  # answers stored as text
        ws.cell(row, 7, 5)
        ws.cell(row, 8, 1)
        ws.cell(row, 9, (q % 5) + 1)
        ws.cell(row, 10, 4.25)
        ws.cell(row, 11, 2)
    wb.save("answer_key.xlsx")


def template_source():
    """The writer's template: formats, widths, merged cells, print settings, a defined name and
    formulas that show the data column K, like the report-card template."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Card"
    ws["A1"] = "Name:"
    ws["B1"] = "=K1"
    ws["A2"] = "Total:"
    ws["B2"] = "=SUM(K5:K7)"
    ws["B3"] = '=K2&" 님"'
    ws["K1"] = "placeholder"
    ws["K1"].font = Font(bold=True)
    ws["K1"].fill = PatternFill("solid", fgColor="FFCC00")
    ws["K5"] = 0
    ws["K5"].number_format = "0.00"
    ws["K6"] = 0
    ws["K6"].number_format = "0.00"
    ws.column_dimensions["A"].width = 30
    ws.column_dimensions["M"].font = Font(italic=True)  # a column default style
    ws.row_dimensions[20].font = Font(underline="single")  # a row default style
    ws.merge_cells("C10:E11")
    ws["C10"] = "merged"
    ws.page_setup.orientation = "landscape"
    ws.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    ws.print_area = "A1:K40"
    other = wb.create_sheet("Other")
    other["A1"] = "untouched"
    other["B1"] = "=Card!K5*2"
    for n in range(3, 6):
        wb.create_sheet("S%d" % n)["A1"] = n
    wb.save("template_source.xlsx")


def base_data():
    """A base data workbook with the cases the loader must get right."""
    wb = openpyxl.Workbook()
    dept = wb.active
    dept.title = "학과"
    dept.append(["코드", "학과명", "그룹"])  # heading row: column A not a number
    for code in range(1, 121):
        name = "물리학과" if code == 7 else "학과%d" % code
        dept.append([code, name, code % 3])
    dept.cell(3, 3, "x")  # a group that is not a number reads as 0
    thr = wb.create_sheet("기준")
    thr["A8"] = "기준점수"
    thr["B8"] = 60.5
    roster = wb.create_sheet("명단")
    roster.append(["학과", "학번", "이름"])
    roster.append([5, 2019001234, "홍길동"])
    roster.append([5, "2019 001235", "김철수"])
    comment = wb.create_sheet("평가")
    comment["C2"] = "국어 영역1 A"
    comment["C5"] = "국어 영역1 B"
    comment["C20"] = "국어 영역2 A"
    comment["C107"] = "국어 전체 F"
    comment["I2"] = 123  # a number: that comment stays empty
    comment["O107"] = "수학 전체 F " + "가" * 300  # longer than the 499-byte limit
    prev = wb.create_sheet("이전성적")
    prev.append(["학번", "이름", "국어", "영어", "수학"])
    prev.append([2019001234, "홍길동", 80, None, "9 0"])
    prev.append(["2019 001235", "김철수", "7 5", 65.5, 70])
    prev.append([2019001234, "중복", 1, 2, 3])  # the earlier row wins
    prev.append([True, "불린", 1, 2, 3])  # a boolean key gives an empty key
    wb.save("base_data.xlsx")

    short = openpyxl.Workbook()
    short.active["A1"] = 3
    short.active["B1"] = "셋"
    short.create_sheet("기준")["B8"] = 42
    short.save("base_data_two_sheets.xlsx")


def hand_made():
    """Parts under unusual names, sheet list order unlike file names, rich text runs, phonetic
    runs, escapes, inline strings, a namespace prefix and cells without references."""
    content_types = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/wb/book.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/wb/s/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/wb/s/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/wb/strings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>')
    rels = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="wb/book.xml"/>'
        '</Relationships>')
    book = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="First" sheetId="1" rel:id="rB"/><sheet name="Second" sheetId="2" rel:id="rA"/></sheets>'
        '</workbook>')
    book_rels = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s/sheet1.xml"/>'
        '<Relationship Id="rB" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/wb/s/sheet2.xml"/>'
        '<Relationship Id="rC" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="./strings.xml"/>'
        '</Relationships>')
    strings = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">'
        '<si><t>plain</t></si>'
        '<si><r><rPr><b/></rPr><t>bold </t></r><r><t xml:space="preserve">and plain</t></r>'
        '<rPh sb="0" eb="1"><t>PHONETIC</t></rPh><phoneticPr fontId="1"/></si>'
        '<si><t>line_x000D_break _x005F_x0041_</t></si>'
        '</sst>')
    # The first sheet in the list is the file sheet2.xml, with a namespace prefix.
    first = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
        '<x:row r="1"><x:c r="A1" t="s"><x:v>1</x:v></x:c><x:c r="B1" t="s"><x:v>2</x:v></x:c></x:row>'
        '<x:row><x:c t="inlineStr"><x:is><x:t>inline</x:t></x:is></x:c><x:c><x:v>42</x:v></x:c></x:row>'
        '<x:row r="4"><x:c r="C4" t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c>'
        '<x:c r="D4" t="e"><x:v>#N/A</x:v></x:c><x:c r="E4" t="b"><x:v>0</x:v></x:c>'
        '<x:c r="F4"><x:f>1+1</x:f></x:c></x:row>'
        '</x:sheetData></x:worksheet>')
    second = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        '<row r="2"><c r="B2" t="s"><v>0</v></c></row>'
        '</sheetData></worksheet>')
    with zipfile.ZipFile("hand_made.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", content_types)
        z.writestr("_rels/.rels", rels)
        z.writestr("wb/book.xml", book)
        z.writestr("wb/_rels/book.xml.rels", book_rels)
        z.writestr("wb/strings.xml", strings)
        z.writestr("wb/s/sheet2.xml", first)
        z.writestr("wb/s/sheet1.xml", second)


def add_calc_chain():
    """template.xlsx: LibreOffice's copy of the template plus a calculation chain, as Excel
    writes one."""
    with zipfile.ZipFile("template_lo.xlsx") as src, zipfile.ZipFile("template.xlsx", "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType='
                                    b'"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
            if item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>", b'<Relationship Id="rIdChain" Type="http://schemas.'
                                    b'openxmlformats.org/officeDocument/2006/relationships/calcChain" '
                                    b'Target="calcChain.xml"/></Relationships>')
            dst.writestr(item, data)
        dst.writestr("xl/calcChain.xml", '<?xml version="1.0" encoding="UTF-8"?><calcChain xmlns="http://schemas.'
                     'openxmlformats.org/spreadsheetml/2006/main"><c r="B1" i="1"/><c r="B2"/></calcChain>')


if __name__ == "__main__":
    if sys.argv[1] == "openpyxl":
        kinds()
        active_second()
        answer_key()
        template_source()
        base_data()
        hand_made()
    else:
        add_calc_chain()
