#!/usr/bin/python3
"""Builds 기초자료_blank.xlsx, an empty base data workbook with the layout the program reads.

An institution copies it beside the program as 기초자료.xlsx and fills it in; the demo workspace
is filled from it by `dapan-cli demo`. The program takes the five sheets by position, never by
name, and reads only the cells described in the notes on each sheet; headings, notes and
formats are for the people who fill it in.
Run it after changing the layout:  /usr/bin/python3 templates/make_base_data_template.py
"""
import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

SUBJECTS = ["국어", "영어", "수학"]
LEVELS = ["A", "B", "C", "D", "E", "F"]
BLOCKS = ["영역 1", "영역 2", "영역 3", "영역 4", "영역 5", "과목 전체"]

FONT = "NanumGothic"
HEAD_FONT = Font(name=FONT, size=10, bold=True)
BODY_FONT = Font(name=FONT, size=10)
NOTE_FONT = Font(name=FONT, size=9, color="595959")
HEAD_FILL = PatternFill("solid", fgColor="DCE6F1")
THIN = Side(style="thin", color="9BB0C8")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
CENTER = Alignment(horizontal="center", vertical="center", wrap_text=True)
TOP_LEFT_WRAP = Alignment(horizontal="left", vertical="top", wrap_text=True)

INTEGER = "0"
ONE_DECIMAL = "0.0"
TEXT = "@"
GENERAL = "General"


def heading(ws, ref, text):
    cell = ws[ref]
    cell.value = text
    cell.font = HEAD_FONT
    cell.fill = HEAD_FILL
    cell.border = BOX
    cell.alignment = CENTER


def notes(ws, column, lines):
    """Explanations in a column the program does not read, from row 1 down."""
    for i, line in enumerate(lines):
        cell = ws[f"{column}{i + 1}"]
        cell.value = line
        cell.font = NOTE_FONT


def columns(ws, formats):
    """(letter, width, number format): cells typed or written later take the column's style."""
    for letter, width, number_format in formats:
        dim = ws.column_dimensions[letter]
        dim.width = width
        dim.number_format = number_format
        dim.font = BODY_FONT


def list_sheet(ws, title, headings, note_column, note_lines):
    """A list with one entry a row below headings in row 1: headings are (text, width, format);
    an empty text leaves a narrow gap before the notes."""
    ws.title = title
    for i, (text, width, number_format) in enumerate(headings):
        if text:
            heading(ws, f"{letter(i + 1)}1", text)
        columns(ws, [(letter(i + 1), width, number_format)])
    notes(ws, note_column, note_lines)
    ws.freeze_panes = "A2"


def departments(wb):
    list_sheet(wb.active, "학과", [("코드", 7, INTEGER), ("학과명", 20, TEXT), ("계열", 7, INTEGER), ("", 3, TEXT)],
               "E", [
                   "한 줄에 한 학과: A열 학과 코드(1~99), B열 학과명, C열 계열 번호(1~5, 0 = 계열 없음).",
                   "A열이 숫자가 아닌 줄(이 제목 줄, 빈 줄)은 읽지 않습니다. 최대 100개 학과.",
                   "코드는 1, 2, 3, ... 빈 번호 없이 차례대로 적어 주세요.",
                   "같은 계열 번호의 학과는 채점결과의 '계열별 통계'에서 함께 집계됩니다.",
               ])


def threshold(wb):
    ws = wb.create_sheet("기준점수")
    notes(ws, "A", [
        "B8 칸 하나만 읽습니다: 기준 점수(평균, 소수 가능).",
        "전체 평균이 이 점수 이상인 수험생이 채점결과의 '기준점수 이상' 시트에 나옵니다.",
    ])
    heading(ws, "A8", "기준점수")
    ws["B8"].number_format = ONE_DECIMAL
    ws["B8"].font = Font(name=FONT, size=11, bold=True)
    ws["B8"].border = BOX
    ws.column_dimensions["A"].width = 12
    ws.column_dimensions["B"].width = 10


def name_roster(wb):
    list_sheet(wb.create_sheet(), "명단", [("학과코드", 9, INTEGER), ("학번", 14, TEXT), ("성명", 12, TEXT), ("", 3, TEXT)],
               "E", [
                   "답안지 입력 창이 열릴 때마다 읽는 수험생 명단입니다.",
                   "A열 학과 코드(숫자), B열 학번(글자 또는 숫자, 빈칸은 무시), C열 성명(최대 20바이트).",
                   "A열이 0이거나 숫자가 아닌 줄은 건너뜁니다. 읽은 답안지의 학과와 학번으로 성명을 찾습니다.",
               ])


def comment_grid(wb):
    ws = wb.create_sheet("평어")
    heading(ws, "A1", "영역")
    heading(ws, "B1", "등급")
    for s, subject in enumerate(SUBJECTS):
        first = 3 + 6 * s
        heading(ws, f"{letter(first)}1", f"{subject} 평어")
        ws.merge_cells(start_row=1, start_column=first, end_row=1, end_column=first + 5)
    widths = [("A", 10, TEXT), ("B", 6, TEXT)] + [(letter(c), 9, TEXT) for c in range(3, 3 + 18)]
    columns(ws, widths)
    for b, block in enumerate(BLOCKS):
        for g, level in enumerate(LEVELS):
            row = 18 * b + 3 * g + 2
            if g == 0:
                cell = ws.cell(row=row, column=1, value=block)
                cell.font = HEAD_FONT
                cell.alignment = CENTER
                ws.merge_cells(start_row=row, start_column=1, end_row=row + 17, end_column=1)
            cell = ws.cell(row=row, column=2, value=level)
            cell.font = HEAD_FONT
            cell.alignment = CENTER
            ws.merge_cells(start_row=row, start_column=2, end_row=row + 2, end_column=2)
            for s in range(len(SUBJECTS)):
                first = 3 + 6 * s
                text = ws.cell(row=row, column=first)
                text.alignment = TOP_LEFT_WRAP
                text.font = BODY_FONT
                text.number_format = TEXT
                ws.merge_cells(start_row=row, start_column=first, end_row=row + 2, end_column=first + 5)
    notes(ws, "V", [
        "성적표의 평어: 과목(C, I, O열) × 영역(1~5, 6 = 과목 전체) × 등급(A~F).",
        "각 칸(세 줄을 합친 칸)의 첫 줄에 글을 적습니다. 최대 499바이트(한글 약 240자).",
        "영역 번호는 정답 입력의 '영역'과 같습니다.",
    ])
    ws.column_dimensions["V"].width = 60
    ws.freeze_panes = "C2"


def previous_scores(wb):
    list_sheet(wb.create_sheet(), "이전성적",
               [("학번", 14, TEXT), ("성명", 12, TEXT), ("국어", 8, GENERAL), ("영어", 8, GENERAL), ("수학", 8, GENERAL),
                ("", 3, TEXT)],
               "G", [
                   "이전 시험 성적: A열 학번, C~E열 국어·영어·수학 점수(B열은 읽지 않음).",
                   "2차시험의 성적표와 채점결과의 '이전 성적'에 나옵니다. 0점이나 빈칸은 쓰지 않습니다.",
                   "같은 학번이 두 번 있으면 위쪽 줄이 쓰입니다.",
               ])


def letter(column):
    """1-based column number to its letters (up to ZZ)."""
    if column <= 26:
        return chr(ord("A") + column - 1)
    return chr(ord("A") + (column - 1) // 26 - 1) + chr(ord("A") + (column - 1) % 26)


def build():
    wb = Workbook()
    departments(wb)      # 1
    threshold(wb)        # 2
    name_roster(wb)      # 3
    comment_grid(wb)     # 4
    previous_scores(wb)  # 5
    assert len(wb.worksheets) == 5
    wb.active = 0
    return wb


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "기초자료_blank.xlsx")
    build().save(out)
    print(out)
