#!/usr/bin/python3
"""Builds 성적표_blank.xlsx, the template of the report cards.

The program fills only the hidden data column K of the first sheet (row r of the data is
spreadsheet row r + 1); the printed card in columns A-I shows it through formulas. Excel and
LibreOffice recalculate them when a filled card is opened.
Run it after changing the layout:  /usr/bin/python3 templates/make_report_card_template.py
"""
import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from workbook_layout import card_row  # noqa: E402

SUBJECTS = ["국어", "영어", "수학"]
FONT = "NanumGothic"
THIN = Side(style="thin", color="7F8FA6")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
HEAD_FILL = PatternFill("solid", fgColor="DCE6F1")
TITLE_FILL = PatternFill("solid", fgColor="1F3864")
CENTER = Alignment(horizontal="center", vertical="center", wrap_text=True)
LEFT_WRAP = Alignment(horizontal="left", vertical="top", wrap_text=True)


def k(row):
    """The data cell of data row `row` (0-based)."""
    return f"$K${row + 1}"


def shown(row):
    """A formula showing data row `row`, blank while the card is not filled."""
    return f'=IF({k(row)}="","",{k(row)})'


def put(ws, ref, value, *, bold=False, size=10, fill=None, align=CENTER, fmt=None, color="000000", border=True):
    cell = ws[ref]
    cell.value = value
    cell.font = Font(name=FONT, size=size, bold=bold, color=color)
    cell.alignment = align
    if fill:
        cell.fill = fill
    if border:
        cell.border = BOX
    if fmt:
        cell.number_format = fmt


def box(ws, cells, value, **style):
    """A merged range holding one value, bordered all round."""
    first = cells.split(":")[0]
    ws.merge_cells(cells)
    for row in ws[cells]:
        for cell in row:
            cell.border = BOX
    put(ws, first, value, **style)


def build():
    wb = Workbook()
    ws = wb.active
    ws.title = "성적표"
    widths = {"A": 11, "B": 11, "C": 11, "D": 11, "E": 11, "F": 11, "G": 11, "H": 11, "I": 11, "J": 2, "K": 30}
    for col, width in widths.items():
        ws.column_dimensions[col].width = width
    ws.column_dimensions["K"].hidden = True

    box(ws, "A1:I1", "개 인 성 적 표", bold=True, size=20, fill=TITLE_FILL, color="FFFFFF")
    ws.row_dimensions[1].height = 36
    box(ws, "A2:I2", shown(card_row("School")), size=12, bold=True, border=False)
    ws.row_dimensions[2].height = 22

    # Examinee.
    put(ws, "A4", "성명", bold=True, fill=HEAD_FILL)
    box(ws, "B4:C4", shown(card_row("Name")), size=12, bold=True)
    put(ws, "D4", "수험번호", bold=True, fill=HEAD_FILL)
    box(ws, "E4:F4", shown(card_row("StudentNumber")))
    put(ws, "G4", "학과", bold=True, fill=HEAD_FILL)
    box(ws, "H4:I4", f'=TRIM({k(card_row("Department"))})')

    # Overall.
    headings = ["평균", "표준점수", "백분위", "전체 석차", "응시 인원", "학과 석차", "학과 인원"]
    cells = ["A", "B", "C", "D", "E", "F", "G"]
    rows = [card_row(name) for name in ("OverallScore", "OverallStandardScore", "Percentile", "OverallRank",
                                         "RankedCount", "DepartmentRank", "DepartmentCount")]
    formats = ["0", "0.0", "0.0", "0", "0", "0", "0"]
    box(ws, "A6:I6", "종합 성적", bold=True, fill=HEAD_FILL)
    for col, text, row, fmt in zip(cells, headings, rows, formats):
        put(ws, f"{col}7", text, bold=True, fill=HEAD_FILL)
        put(ws, f"{col}8", shown(row), fmt=fmt, size=11)
    put(ws, "H7", "1차 평균", bold=True, fill=HEAD_FILL)
    put(ws, "H8", shown(card_row("FirstRoundAverage")), fmt="0.0", size=11)
    put(ws, "I7", "2차 평균 (변화)", bold=True, fill=HEAD_FILL)
    second, change = k(card_row("SecondRoundAverage")), k(card_row("AverageChange"))
    put(ws, "I8", f'=IF({second}="","",TEXT({second},"0.0")&IF({change}="",""," ("&TEXT({change},"+0.0;-0.0;0.0")&")"))',
        size=11)

    # Subjects.
    box(ws, "A10:I10", "과목별 성적", bold=True, fill=HEAD_FILL)
    for col, text in zip("ABCDEFGHI", ["과목", "점수", "표준점수", "전체 석차", "학과 석차", "1차시험", "2차시험",
                                        "전체 평균", "등급"]):
        put(ws, f"{col}11", text, bold=True, fill=HEAD_FILL)
    for s, subject in enumerate(SUBJECTS):
        row = 12 + s
        put(ws, f"A{row}", subject, bold=True)
        put(ws, f"B{row}", shown(card_row("SubjectScore", s)), fmt="0")
        put(ws, f"C{row}", shown(card_row("SubjectStandardScore", s)), fmt="0.0")
        put(ws, f"D{row}", shown(card_row("SubjectRank", s)), fmt="0")
        put(ws, f"E{row}", shown(card_row("SubjectDepartmentRank", s)), fmt="0")
        put(ws, f"F{row}", shown(card_row("FirstRoundScore", s)), fmt="0.0")
        put(ws, f"G{row}", shown(card_row("SecondRoundScore", s)), fmt="0.0")
        put(ws, f"H{row}", shown(card_row("SubjectAverage", s)), fmt="0.0")
        score = k(card_row("SubjectPoints", s))
        put(ws, f"I{row}", f'=IF({score}="","",IF({score}>=90,"A",IF({score}>=80,"B",'
                           f'IF({score}>=65,"C",IF({score}>=30,"D","F")))))', bold=True)

    # Areas: the department average against the examinee, per subject.
    box(ws, "A16:I16", "영역별 성취도 (%: 본인 / 학과 평균)", bold=True, fill=HEAD_FILL)
    put(ws, "A17", "과목", bold=True, fill=HEAD_FILL)
    # Five areas in eight columns: areas 1-3 take two columns each, areas 4 and 5 one each, so the
    # card stays one page wide.
    for a, cells in enumerate(["B17:C17", "D17:E17", "F17:G17"]):
        box(ws, cells, f"영역 {a + 1}", bold=True, fill=HEAD_FILL)
    put(ws, "H17", "영역 4", bold=True, fill=HEAD_FILL)
    put(ws, "I17", "영역 5", bold=True, fill=HEAD_FILL)
    area_cols = [("B", "C"), ("D", "E"), ("F", "G"), ("H", None), ("I", None)]
    for s, subject in enumerate(SUBJECTS):
        row = 18 + s
        put(ws, f"A{row}", subject, bold=True)
        for a, (first, second) in enumerate(area_cols):
            mine, theirs = k(card_row("AreaPercent", s, a)), k(card_row("AreaDepartmentPercent", s, a))
            text = f'=IF({mine}="","",TEXT({mine},"0.0")&" / "&TEXT({theirs},"0.0"))'
            if second:
                box(ws, f"{first}{row}:{second}{row}", text)
            else:
                put(ws, f"{first}{row}", text, size=9)

    # Comments by grade letter: the subject's own, then its areas'.
    box(ws, "A22:I22", "학습 조언", bold=True, fill=HEAD_FILL)
    for s, subject in enumerate(SUBJECTS):
        row = 23 + s
        put(ws, f"A{row}", subject, bold=True)
        parts = [k(card_row("SubjectComment", s))] + [k(card_row("AreaComment", s, a)) for a in range(5)]
        joined = "&".join(f'IF({p}="","",{p}&" ")' for p in parts)
        box(ws, f"B{row}:I{row}", f"=TRIM({joined})", align=LEFT_WRAP, size=9)
        ws.row_dimensions[row].height = 96

    box(ws, "A27:I27", "위 학생의 성적을 위와 같이 알려 드립니다.", border=False, size=11)
    box(ws, "A28:I28", shown(card_row("School")), border=False, size=12, bold=True)

    ws.print_area = "A1:I28"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.orientation = "portrait"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 1
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_options.horizontalCentered = True
    ws.page_margins.left = ws.page_margins.right = 0.5
    ws.page_margins.top = ws.page_margins.bottom = 0.6
    return wb


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "성적표_blank.xlsx")
    build().save(out)
    print(out)
