#!/usr/bin/python3
"""Builds 채점결과_blank.xlsx, the template of the grading-results workbook.

The program writes only cell values, by sheet position, row and column; everything else comes
from here: sheet names, headings, number formats, column widths, frozen headings, print setup.
Run it after changing the layout:  /usr/bin/python3 templates/make_results_template.py
"""
import os
import sys

from openpyxl import Workbook
from openpyxl.chart import BarChart, LineChart, Reference
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from workbook_layout import RESULTS_SHEET_COUNT, results_sheet  # noqa: E402

SUBJECTS = ["국어", "영어", "수학"]
BANDS = ["0~9", "10~19", "20~29", "30~39", "40~49", "50~59", "60~69", "70~79", "80~89", "90~99", "100"]
SEX = ["남자", "여자", "전체"]
RESIDENCE = ["서울", "솔마루", "인천", "기타", "전체"]
ORIGIN = ["일반고(인문계)", "특성화고(전문계)", "검정고시(기타)", "전체"]

TITLE_FONT = Font(name="NanumGothic", size=14, bold=True)
HEAD_FONT = Font(name="NanumGothic", size=10, bold=True)
BODY_FONT = Font(name="NanumGothic", size=10)
HEAD_FILL = PatternFill("solid", fgColor="DCE6F1")
THIN = Side(style="thin", color="9BB0C8")
HEAD_BORDER = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
CENTER = Alignment(horizontal="center", vertical="center", wrap_text=True)

INTEGER = "0"
ONE_DECIMAL = "0.0"
TWO_DECIMALS = "0.00"
TEXT = "@"


def new_sheet(wb, title, heading):
    ws = wb.create_sheet(title)
    if heading:
        ws["A1"] = heading
        ws["A1"].font = TITLE_FONT
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_options.horizontalCentered = True
    ws.page_margins.left = ws.page_margins.right = 0.4
    ws.page_margins.top = ws.page_margins.bottom = 0.5
    return ws


def heading(ws, row, col, text, span=1):
    """A heading cell at 0-based row and column, optionally merged over span columns."""
    cell = ws.cell(row=row + 1, column=col + 1, value=text)
    cell.font = HEAD_FONT
    cell.fill = HEAD_FILL
    cell.border = HEAD_BORDER
    cell.alignment = CENTER
    if span > 1:
        ws.merge_cells(start_row=row + 1, start_column=col + 1, end_row=row + 1, end_column=col + span)


def label(ws, row, col, text):
    cell = ws.cell(row=row + 1, column=col + 1, value=text)
    cell.font = HEAD_FONT
    cell.alignment = CENTER


def column_format(ws, col, number_format, width=None):
    """Format and width of a whole 0-based column: cells the program creates take the column's style."""
    dim = ws.column_dimensions[get_column_letter(col + 1)]
    dim.number_format = number_format
    dim.font = BODY_FONT
    if width:
        dim.width = width


def common_columns(ws, row):
    for col, (text, width) in enumerate([("수험번호", 13), ("이름", 10), ("학과", 18)]):
        heading(ws, row, col, text)
        column_format(ws, col, TEXT, width)


def freeze(ws, first_data_row, first_data_col=3):
    ws.freeze_panes = ws.cell(row=first_data_row + 1, column=first_data_col + 1)
    ws.print_title_rows = f"1:{first_data_row}"


def answer_sheet(wb, subject):
    # The examinees start in row 1, so the headings take row 0 and there is no title.
    ws = new_sheet(wb, f"{subject} 답안", "")
    common_columns(ws, 0)
    for col, text in [(3, "성별"), (4, "거주지"), (5, ""), (6, "출신고교")]:
        heading(ws, 0, col, text)
        column_format(ws, col, TEXT, 8 if col != 6 else 16)
    for q in range(20):
        heading(ws, 0, 7 + q, f"{q + 1}번")
        column_format(ws, 7 + q, TEXT, 5)
    heading(ws, 0, 27, "영역별 등급과 백분율(출제 영역 순), 과목 등급, 점수", span=12)
    for col in range(27, 39):
        column_format(ws, col, ONE_DECIMAL, 7)
    freeze(ws, 1)


def rate_sheet(wb):
    ws = new_sheet(wb, "문항별 정답률", "문항별 정답률(%)")
    heading(ws, 2, 0, "문항")
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 2, 3 * s + 1, f"{subject} 정답률")
        column_format(ws, 3 * s + 1, ONE_DECIMAL, 12)
    for q in range(20):
        label(ws, 3 + q, 0, f"{q + 1}번")
    freeze(ws, 3, 1)


def chart_sheet(wb, subject):
    ws = new_sheet(wb, f"{subject} 정오표", "")
    common_columns(ws, 0)
    for q in range(20):
        heading(ws, 0, 3 + q, f"{q + 1}번")
        column_format(ws, 3 + q, TEXT, 4.5)
    freeze(ws, 1)


def unused_sheet(wb, number):
    ws = new_sheet(wb, f"예비{number}", "(사용하지 않는 시트)")


def department_counts(wb):
    ws = new_sheet(wb, "학과별 응시인원", "학과별 과목 응시 인원 (첫 줄: 전체)")
    heading(ws, 1, 0, "학과")
    column_format(ws, 0, TEXT, 20)
    label(ws, 3, 0, "전체")
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 1, 3 * s + 2, f"{subject} 인원")
        column_format(ws, 3 * s + 2, INTEGER, 10)
    freeze(ws, 3, 1)


def department_statistics(wb):
    ws = new_sheet(wb, "학과별 통계", "학과별 과목 통계 (첫 줄: 전체)")
    heading(ws, 1, 0, "학과")
    column_format(ws, 0, TEXT, 20)
    label(ws, 3, 0, "전체")
    for s, subject in enumerate(SUBJECTS):
        for k, (text, fmt) in enumerate([("인원", INTEGER), ("평균", ONE_DECIMAL), ("표준편차", TWO_DECIMALS)]):
            heading(ws, 1, 3 * s + 1 + k, f"{subject} {text}")
            column_format(ws, 3 * s + 1 + k, fmt, 10)
    freeze(ws, 3, 1)


def department_areas(wb, subject):
    ws = new_sheet(wb, f"{subject} 학과별 영역", f"{subject} 학과별 영역 평균 백분율 (첫 줄: 전체)")
    heading(ws, 1, 0, "학과")
    column_format(ws, 0, TEXT, 20)
    label(ws, 3, 0, "전체")
    for a in range(1, 6):
        heading(ws, 1, a, f"영역 {a}")
        column_format(ws, a, ONE_DECIMAL, 10)
    freeze(ws, 3, 1)


def statistic_columns(ws, row):
    for s, subject in enumerate(SUBJECTS):
        for k, (text, fmt) in enumerate([("인원", INTEGER), ("평균", ONE_DECIMAL), ("표준편차", TWO_DECIMALS)]):
            heading(ws, row, 3 * s + 2 + k, f"{subject} {text}")
            column_format(ws, 3 * s + 2 + k, fmt, 10)


def attribute_all(wb):
    ws = new_sheet(wb, "속성별 통계", "성별·거주지·출신고교별 과목 통계 (전체 학과)")
    heading(ws, 2, 0, "구분")
    heading(ws, 2, 1, "값")
    column_format(ws, 0, TEXT, 12)
    column_format(ws, 1, TEXT, 16)
    statistic_columns(ws, 2)
    for rows, name, values in [(3, "성별", SEX), (6, "거주지", RESIDENCE), (15, "출신고교", ORIGIN)]:
        label(ws, rows, 0, name)
        for k, value in enumerate(values):
            label(ws, rows + k, 1, value)
    freeze(ws, 3, 2)


def attribute_by_department(wb, title, values):
    ws = new_sheet(wb, f"학과별 {title}", f"학과별 {title} 과목 통계")
    heading(ws, 2, 0, "학과")
    heading(ws, 2, 1, title)
    column_format(ws, 0, TEXT, 20)
    column_format(ws, 1, TEXT, 16)
    statistic_columns(ws, 2)
    # One row per value for each department, in this order (the rows of departments that do not
    # exist stay empty, so nothing is printed for them).
    heading(ws, 1, 1, " · ".join(values))
    freeze(ws, 3, 2)


def origin_areas(wb):
    ws = new_sheet(wb, "출신고교별 영역", "출신고교별 영역 평균 백분율")
    heading(ws, 2, 0, "출신고교")
    column_format(ws, 0, TEXT, 16)
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 1, 1 + 6 * s, subject, span=6)
        for slot in range(6):
            heading(ws, 2, 1 + 6 * s + slot, f"영역 {slot + 1}" if slot < 5 else "전체")
            column_format(ws, 1 + 6 * s + slot, ONE_DECIMAL, 8)
    for k, value in enumerate(ORIGIN):
        label(ws, 3 + k, 0, value)
    freeze(ws, 3, 1)


def attribute_averages(wb, title, values):
    ws = new_sheet(wb, f"{title}별 평균", f"{title}별 과목 평균 (전체 학과)")
    heading(ws, 1, 0, title)
    column_format(ws, 0, TEXT, 16)
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 1, 1 + s, subject)
        column_format(ws, 1 + s, ONE_DECIMAL, 10)
    for k, value in enumerate(values):
        label(ws, 2 + k, 0, value)
    freeze(ws, 2, 1)


def band_headings(ws, row, first_col):
    for b, text in enumerate(BANDS + ["합계"]):
        heading(ws, row, first_col + b, text)
        column_format(ws, first_col + b, INTEGER, 7)


def distribution_all(wb):
    ws = new_sheet(wb, "점수 분포", "과목별 점수 분포 (10점 단위, 전체 학과)")
    heading(ws, 1, 0, "과목")
    column_format(ws, 0, TEXT, 10)
    band_headings(ws, 1, 1)
    for k, value in enumerate(SUBJECTS + ["세 과목"]):
        label(ws, 2 + k, 0, value)
    freeze(ws, 2, 1)


def distribution_blocks(wb):
    ws = new_sheet(wb, "학과별 점수 분포", "학과별 점수 분포 (과목별, 첫 줄: 전체)")
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 2, 14 * s, subject, span=13)
        heading(ws, 3, 14 * s, "학과")
        column_format(ws, 14 * s, TEXT, 18)
        band_headings(ws, 3, 14 * s + 1)
        ws.column_dimensions[get_column_letter(14 * s + 14)].width = 3
    freeze(ws, 4, 1)


def distribution_rows(wb):
    ws = new_sheet(wb, "학과·과목별 분포", "학과·과목별 점수 분포")
    heading(ws, 2, 0, "학과")
    heading(ws, 2, 1, "과목")
    column_format(ws, 0, TEXT, 18)
    column_format(ws, 1, TEXT, 10)
    band_headings(ws, 2, 2)
    label(ws, 3, 0, "전체")
    for k, value in enumerate(SUBJECTS + ["세 과목"]):
        label(ws, 3 + k, 1, value)
    heading(ws, 1, 1, "학과마다 " + " · ".join(SUBJECTS) + " 순")
    freeze(ws, 3, 2)


def rank_columns(ws, row, columns):
    for col, text, fmt, width in columns:
        heading(ws, row, col, text)
        column_format(ws, col, fmt, width)


def subject_rank_by_department(wb, subject):
    ws = new_sheet(wb, f"{subject} 학과별 석차", f"{subject} 학과별 석차")
    common_columns(ws, 1)
    rank_columns(ws, 1, [(3, "점수", ONE_DECIMAL, 8), (4, "학과 석차", INTEGER, 9), (5, "전체 석차", INTEGER, 9)])
    freeze(ws, 2)


def overall_rank(wb, title, heading_text):
    ws = new_sheet(wb, title, heading_text)
    common_columns(ws, 2)
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 1, 5 * s + 3, subject, span=5)
        rank_columns(ws, 2, [(5 * s + 3, "점수", ONE_DECIMAL, 7), (5 * s + 4, "학과석차", INTEGER, 7),
                             (5 * s + 5, "전체석차", INTEGER, 7), (5 * s + 6, "표준점수", ONE_DECIMAL, 7),
                             (5 * s + 7, "백분위", ONE_DECIMAL, 7)])
    heading(ws, 1, 18, "전체", span=5)
    rank_columns(ws, 2, [(18, "평균", ONE_DECIMAL, 7), (19, "학과석차", INTEGER, 7), (20, "전체석차", INTEGER, 7),
                         (21, "표준점수", ONE_DECIMAL, 7), (22, "백분위", ONE_DECIMAL, 7)])
    freeze(ws, 3)


def group_statistics(wb):
    ws = new_sheet(wb, "계열별 통계", "학과 계열별 과목 통계")
    heading(ws, 2, 0, "계열")
    column_format(ws, 0, TEXT, 10)
    for s, subject in enumerate(SUBJECTS):
        for k, (text, fmt) in enumerate([("인원", INTEGER), ("평균", ONE_DECIMAL), ("표준편차", TWO_DECIMALS)]):
            heading(ws, 2, 3 * s + 1 + k, f"{subject} {text}")
            column_format(ws, 3 * s + 1 + k, fmt, 10)
    for g in range(5):
        label(ws, 3 + g, 0, f"{g + 1}계열")
    label(ws, 8, 0, "전체")
    freeze(ws, 3, 1)


def subject_rank(wb, subject):
    ws = new_sheet(wb, f"{subject} 석차", f"{subject} 전체 석차")
    common_columns(ws, 1)
    rank_columns(ws, 1, [(3, "점수", ONE_DECIMAL, 8), (4, "학과 석차", INTEGER, 9), (5, "전체 석차", INTEGER, 9),
                         (6, "석차 비율", "0.000", 9)])
    freeze(ws, 2)


def previous_scores(wb):
    ws = new_sheet(wb, "이전 성적", "이전 시험 성적 (학과·석차순)")
    common_columns(ws, 2)
    for s, subject in enumerate(SUBJECTS):
        heading(ws, 2, 3 + s, f"이전 {subject}")
        column_format(ws, 3 + s, TEXT, 10)
    freeze(ws, 3)


# Item analysis (the last four sheets; their cells are named in src/grading/item_sheets.h).
ITEM_SUMMARY = [("응시자", INTEGER), ("문항 수", INTEGER), ("상·하위 집단 인원", INTEGER), ("평균", TWO_DECIMALS),
                ("표준편차", TWO_DECIMALS), ("신뢰도(α)", "0.000"), ("측정의 표준오차", TWO_DECIMALS),
                ("평균 정답률(%)", ONE_DECIMAL), ("평균 변별도", TWO_DECIMALS), ("정답 확인", INTEGER), ("검토", INTEGER)]
ITEM_COLUMNS = [("문항", TEXT, 7), ("정답", TEXT, 7), ("배점", "0.0#", 6), ("N", INTEGER, 6)] + \
    [(option, ONE_DECIMAL, 6.5) for option in "①②③④⑤"] + \
    [("무응답", ONE_DECIMAL, 6.5), ("중복", ONE_DECIMAL, 6.5), ("정답률(%)", ONE_DECIMAL, 8),
     ("상위 정답률(%)", ONE_DECIMAL, 8), ("하위 정답률(%)", ONE_DECIMAL, 8), ("변별도", TWO_DECIMALS, 7.5),
     ("점이연", TWO_DECIMALS, 7.5), ("판정", TEXT, 10)]
ITEM_SUBJECT_ROW = 2
ITEM_HEADING_ROW = 4
ITEM_FIRST_QUESTION_ROW = 5
ITEM_SUMMARY_FIRST_ROW = 3
KEY_CHECK_FILL = PatternFill("solid", fgColor="FFC7CE", bgColor="FFC7CE")
REVIEW_FILL = PatternFill("solid", fgColor="FFEB9C", bgColor="FFEB9C")
RATE_COLOUR = "4F81BD"
DISCRIMINATION_COLOUR = "C0504D"
VERDICT_NOTE = ("판정 — 정답 확인: 상위 27% 집단이 정답 아닌 답지를 정답보다 많이 골랐습니다(정답 오류 의심). "
                "검토: 변별도가 0.20 미만입니다.")


def styled(ws, row, col, number_format):
    """An empty cell with a border and a format, so the table looks whole before it is filled."""
    cell = ws.cell(row=row + 1, column=col + 1)
    cell.number_format = number_format
    cell.font = BODY_FONT
    cell.border = HEAD_BORDER
    cell.alignment = Alignment(horizontal="center")


def item_summary_columns(ws, heading_row, first_value_row, labels):
    heading(ws, heading_row, 0, "과목")
    for k, (text, fmt) in enumerate(ITEM_SUMMARY):
        heading(ws, heading_row, 1 + k, text)
        for r, _ in enumerate(labels):
            styled(ws, first_value_row + r, 1 + k, fmt)
    for r, text in enumerate(labels):
        label(ws, first_value_row + r, 0, text)
    ws.row_dimensions[heading_row + 1].height = 30


def verdict_colours(ws, cells):
    ws.conditional_formatting.add(cells, CellIsRule(operator="equal", formula=['"정답 확인"'], fill=KEY_CHECK_FILL,
                                                    font=Font(color="9C0006", bold=True)))
    ws.conditional_formatting.add(cells, CellIsRule(operator="equal", formula=['"검토"'], fill=REVIEW_FILL,
                                                    font=Font(color="9C5700")))


def item_chart(ws, subject):
    """정답률 as bars (left axis, 0-100) and 변별도 as a line on a second axis (right, -1 to 1), over
    the rows of the 20 questions; the legend names both, so the axes carry no titles."""
    first, last = ITEM_FIRST_QUESTION_ROW + 1, ITEM_FIRST_QUESTION_ROW + 20
    column = {text: k + 1 for k, (text, _, _) in enumerate(ITEM_COLUMNS)}
    bars = BarChart()
    bars.type = "col"
    bars.title = f"{subject} 문항별 정답률과 변별도"
    bars.add_data(Reference(ws, min_col=column["정답률(%)"], min_row=first - 1, max_row=last), titles_from_data=True)
    bars.set_categories(Reference(ws, min_col=1, min_row=first, max_row=last))
    bars.series[0].graphicalProperties.solidFill = RATE_COLOUR
    bars.series[0].graphicalProperties.line.solidFill = RATE_COLOUR
    bars.y_axis.scaling.min = 0
    bars.y_axis.scaling.max = 100
    bars.y_axis.majorGridlines = None
    line = LineChart()
    line.add_data(Reference(ws, min_col=column["변별도"], min_row=first - 1, max_row=last), titles_from_data=True)
    line.series[0].graphicalProperties.line.solidFill = DISCRIMINATION_COLOUR
    line.series[0].graphicalProperties.line.width = 28575
    line.series[0].smooth = False
    line.series[0].marker.symbol = "circle"
    line.series[0].marker.graphicalProperties.solidFill = DISCRIMINATION_COLOUR
    line.series[0].marker.graphicalProperties.line.solidFill = DISCRIMINATION_COLOUR
    line.y_axis.axId = 200
    line.y_axis.scaling.min = -1
    line.y_axis.scaling.max = 1
    line.y_axis.majorGridlines = None
    line.y_axis.crosses = "max"
    bars += line
    bars.legend.position = "b"
    bars.width = 26
    bars.height = 9
    ws.add_chart(bars, f"A{last + 3}")


def item_sheet(wb, subject):
    ws = new_sheet(wb, f"{subject} 문항분석", f"{subject} 문항분석")
    item_summary_columns(ws, ITEM_SUBJECT_ROW - 1, ITEM_SUBJECT_ROW, [subject])
    heading(ws, ITEM_HEADING_ROW - 1, 4, "답지반응률(%)", span=7)
    heading(ws, ITEM_HEADING_ROW - 1, 12, "상·하위 27% 집단", span=2)
    for col, (text, fmt, width) in enumerate(ITEM_COLUMNS):
        heading(ws, ITEM_HEADING_ROW, col, text)
        column_format(ws, col, fmt, width)
        for q in range(20):
            styled(ws, ITEM_FIRST_QUESTION_ROW + q, col, fmt)
    ws.row_dimensions[ITEM_HEADING_ROW + 1].height = 30
    for q in range(20):
        label(ws, ITEM_FIRST_QUESTION_ROW + q, 0, f"{q + 1}번")
    verdict_col = get_column_letter(len(ITEM_COLUMNS))
    verdict_colours(ws, f"{verdict_col}{ITEM_FIRST_QUESTION_ROW + 1}:{verdict_col}{ITEM_FIRST_QUESTION_ROW + 20}")
    ws.cell(row=ITEM_FIRST_QUESTION_ROW + 21, column=1, value=VERDICT_NOTE).font = BODY_FONT
    item_chart(ws, subject)
    freeze(ws, ITEM_FIRST_QUESTION_ROW, 1)
    # The table and its chart on one upright page.
    ws.page_setup.orientation = "portrait"
    ws.page_setup.fitToHeight = 1


def item_summary(wb):
    ws = new_sheet(wb, "문항분석 요약", "문항분석 요약 (과목별)")
    item_summary_columns(ws, ITEM_SUMMARY_FIRST_ROW - 1, ITEM_SUMMARY_FIRST_ROW, SUBJECTS)
    column_format(ws, 0, TEXT, 10)
    for k in range(len(ITEM_SUMMARY)):
        column_format(ws, 1 + k, ITEM_SUMMARY[k][1], 10)
    ws.cell(row=ITEM_SUMMARY_FIRST_ROW + 5, column=1,
            value="신뢰도는 채점된 문항의 Cronbach α(배점이 같으면 KR-20), "
                  "측정의 표준오차는 표준편차 × √(1 − α)입니다.").font = BODY_FONT
    ws.cell(row=ITEM_SUMMARY_FIRST_ROW + 6, column=1, value=VERDICT_NOTE).font = BODY_FONT
    freeze(ws, ITEM_SUMMARY_FIRST_ROW, 1)


def place(wb, name, subject=0):
    """Checks that the next sheet made is the layout's sheet of that name."""
    assert len(wb.worksheets) == results_sheet(name, subject), (name, subject, len(wb.worksheets))


def build():
    wb = Workbook()
    wb.remove(wb.active)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "Answers", s)
        answer_sheet(wb, subject)
    place(wb, "RightRates")
    rate_sheet(wb)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "RightWrongCharts", s)
        chart_sheet(wb, subject)
    place(wb, "Unused7")
    unused_sheet(wb, 7)
    place(wb, "DepartmentCounts")
    department_counts(wb)
    place(wb, "DepartmentStatistics")
    department_statistics(wb)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "DepartmentAreas", s)
        department_areas(wb, subject)
    place(wb, "AttributeStatistics")
    attribute_all(wb)
    place(wb, "SexByDepartment")
    attribute_by_department(wb, "성별", SEX)
    place(wb, "ResidenceByDepartment")
    attribute_by_department(wb, "거주지", RESIDENCE)
    place(wb, "Unused16")
    unused_sheet(wb, 16)
    place(wb, "OriginByDepartment")
    attribute_by_department(wb, "출신고교", ORIGIN)
    place(wb, "OriginAreas")
    origin_areas(wb)
    place(wb, "SexAverages")
    attribute_averages(wb, "성별", SEX)
    place(wb, "ResidenceAverages")
    attribute_averages(wb, "거주지", RESIDENCE)
    place(wb, "Unused21")
    unused_sheet(wb, 21)
    place(wb, "OriginAverages")
    attribute_averages(wb, "출신고교", ORIGIN)
    place(wb, "Distribution")
    distribution_all(wb)
    place(wb, "DistributionBlocks")
    distribution_blocks(wb)
    place(wb, "DistributionRows")
    distribution_rows(wb)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "SubjectRankByDepartment", s)
        subject_rank_by_department(wb, subject)
    place(wb, "OverallRanking")
    overall_rank(wb, "전체 석차", "전체 석차 (학과·석차순)")
    place(wb, "GroupStatistics")
    group_statistics(wb)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "SubjectRanking", s)
        subject_rank(wb, subject)
    place(wb, "ThresholdRanking")
    overall_rank(wb, "기준점수 이상", "기준점수 이상 수험생 (학과·석차순)")
    place(wb, "PreviousScores")
    previous_scores(wb)
    for s, subject in enumerate(SUBJECTS):
        place(wb, "ItemAnalysis", s)
        item_sheet(wb, subject)
    place(wb, "ItemSummary")
    item_summary(wb)
    assert len(wb.worksheets) == RESULTS_SHEET_COUNT
    return wb


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "채점결과_blank.xlsx")
    build().save(out)
    print(out)
