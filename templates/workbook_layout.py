#!/usr/bin/python3
"""Where things are in the two output workbooks, named once: the sheets of the results workbook
(by place) and the rows of the report card's data column K.

The template generators build from these names, the tests look cells up by them, and the build
turns this file into the program's header (`grading/workbook_layout.h`):
    /usr/bin/python3 templates/workbook_layout.py --header OUT.h
"""
import sys

SUBJECTS = 3
AREAS = 5

# The results workbook's sheets in order; a group of three is one sheet per subject. The place of
# a sheet is what the program writes by (the names are the template's).
RESULTS_SHEETS = [
    ("Answers", 3),                     # 국어/영어/수학 답안
    ("RightRates", 1),                  # 문항별 정답률
    ("RightWrongCharts", 3),            # 정오표
    ("Unused7", 1),
    ("DepartmentCounts", 1),            # 학과별 응시인원
    ("DepartmentStatistics", 1),        # 학과별 통계
    ("DepartmentAreas", 3),             # 학과별 영역
    ("AttributeStatistics", 1),         # 속성별 통계
    ("SexByDepartment", 1),             # 학과별 성별
    ("ResidenceByDepartment", 1),       # 학과별 거주지
    ("Unused16", 1),
    ("OriginByDepartment", 1),          # 학과별 출신고교
    ("OriginAreas", 1),                 # 출신고교별 영역
    ("SexAverages", 1),                 # 성별별 평균
    ("ResidenceAverages", 1),           # 거주지별 평균
    ("Unused21", 1),
    ("OriginAverages", 1),              # 출신고교별 평균
    ("Distribution", 1),                # 점수 분포
    ("DistributionBlocks", 1),          # 학과별 점수 분포
    ("DistributionRows", 1),            # 학과·과목별 분포
    ("SubjectRankByDepartment", 3),     # 학과별 석차
    ("OverallRanking", 1),              # 전체 석차
    ("GroupStatistics", 1),             # 계열별 통계
    ("SubjectRanking", 3),              # 국어/영어/수학 석차
    ("ThresholdRanking", 1),            # 기준점수 이상
    ("PreviousScores", 1),              # 이전 성적
    ("ItemAnalysis", 3),                # 문항분석
    ("ItemSummary", 1),                 # 문항분석 요약
]


def results_sheet(name, subject=0):
    """The place (from 0) of a results sheet, or of its subject's sheet in a group of three."""
    place = 0
    for group, count in RESULTS_SHEETS:
        if group == name:
            assert 0 <= subject < count, (name, subject)
            return place + subject
        place += count
    raise KeyError(name)


RESULTS_SHEET_COUNT = sum(count for _, count in RESULTS_SHEETS)

# The report card's data rows (from 0; spreadsheet row r + 1 of column K). A row is
# first + subject * per_subject + area * per_area, subject and area counted from 0.
REPORT_CARD_ROWS = [
    # name, first, per subject, per area
    ("Name", 0, 0, 0),
    ("School", 1, 0, 0),
    ("StudentNumber", 2, 0, 0),
    ("Department", 3, 0, 0),
    ("OverallScore", 4, 0, 0),
    ("OverallStandardScore", 5, 0, 0),
    ("Percentile", 6, 0, 0),
    ("OverallRank", 7, 0, 0),
    ("RankedCount", 8, 0, 0),
    ("DepartmentRank", 9, 0, 0),
    ("DepartmentCount", 10, 0, 0),
    ("SubjectScore", 11, 4, 0),
    ("SubjectStandardScore", 12, 4, 0),
    ("SubjectRank", 13, 4, 0),
    ("SubjectDepartmentRank", 14, 4, 0),
    ("FirstRoundScore", 23, 2, 0),        # the subject in the first round (earlier score in the second)
    ("SecondRoundScore", 24, 2, 0),
    ("FirstRoundAverage", 29, 0, 0),
    ("SecondRoundAverage", 30, 0, 0),
    ("AverageChange", 31, 0, 0),
    ("SubjectAverage", 58, 18, 0),        # all departments' average of the subject
    ("SubjectPoints", 59, 18, 0),
    ("AreaDepartmentPercent", 60, 18, 2),
    ("AreaPercent", 61, 18, 2),
    ("AreaComment", 70, 18, 1),
    ("SubjectComment", 75, 18, 0),
]


def card_row(name, subject=0, area=0):
    """The data row of a report-card item, for a subject and an area (both from 0)."""
    for row_name, first, per_subject, per_area in REPORT_CARD_ROWS:
        if row_name == name:
            assert subject == 0 or per_subject, name
            assert area == 0 or per_area, name
            return first + subject * per_subject + area * per_area
    raise KeyError(name)


def cpp_header():
    lines = [
        "#pragma once",
        "// Made by the build from templates/workbook_layout.py, which names these places once for the",
        "// template generators, the program and the tests. Do not edit.",
        "",
        "namespace dapan::grading {",
        "",
        "// Places (from 0) of the results workbook's sheets; a group of three has one per subject.",
    ]
    place = 0
    for name, count in RESULTS_SHEETS:
        suffix = "  // + subject" if count == 3 else ""
        lines.append(f"inline constexpr int k{name}Sheet = {place};{suffix}")
        place += count
    lines += [f"inline constexpr int kResultsSheetCount = {place};", "",
              "// Rows (from 0) of the report card's data column K.", ""]
    for name, first, per_subject, per_area in REPORT_CARD_ROWS:
        if per_area:
            lines.append(f"constexpr int Card{name}Row(int subject, int area) "
                         f"{{ return {first} + subject * {per_subject} + area * {per_area}; }}")
        elif per_subject:
            lines.append(f"constexpr int Card{name}Row(int subject) {{ return {first} + subject * {per_subject}; }}")
        else:
            lines.append(f"inline constexpr int kCard{name}Row = {first};")
    lines += ["", "}  // namespace dapan::grading", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--header":
        text = cpp_header()
        try:
            with open(sys.argv[2], encoding="utf-8") as f:
                if f.read() == text:
                    sys.exit(0)
        except OSError:
            pass
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.exit("usage: workbook_layout.py --header OUT.h")
