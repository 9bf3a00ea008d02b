"""dapan-cli cards: the data column of the report cards read back with openpyxl, and one card
converted to PDF by LibreOffice to see that its formulas show the examinee."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "cli"))
from cli_support import CliTestCase, run  # noqa: E402
import exam_files  # noqa: E402
from exam_files import answers  # noqa: E402
from openpyxl import load_workbook  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "templates"))
from workbook_layout import card_row as row  # noqa: E402

# 국어: question 1 is worth 2.5 points, 2-18 five points each (area 1), 19 and 20 4.5 and 5.5 points
# (area 2); 영어 and 수학: twenty questions of five points, area 1.
KOREAN = [(1, 250, 0, 1)] + [(1, 500, 0, 1)] * 17 + [(1, 450, 0, 2), (1, 550, 0, 2)]
OTHER = [(1, 500, 0, 1)] * 20
EVERYTHING = list(range(1, 21))


def sheet(department, student, ungsi, korean=(), english=(), math=(), name="이름"):
    return {"HAKGWA": department, "HAK": "1", "SUHOM": student, "UNGSI": ungsi, "CHUL": "1", "SEX": "1", "CITY": "1",
            "OX1": answers(korean), "OX2": answers(english), "OX3": answers(math), "NAME": name, "IMAGE1": student}


SHEETS = [
    sheet("01", "A1", "1", korean=range(1, 19), name="가나다"),           # 국어 87.50
    sheet("01", "B1", "1", korean=range(2, 19), name="라마바"),           # 국어 85.00
    sheet("01", "X1", "7", EVERYTHING, EVERYTHING, EVERYTHING, name="전과목"),
    sheet("03", "C3", "1", korean=EVERYTHING, name="수학안봄"),          # no 수학 while D3 took it
    sheet("03", "D3", "7", EVERYTHING, EVERYTHING, range(1, 11), name="사아자"),
    sheet("02", "E2", "1", korean=[19], name="영역"),                    # area 2 of 국어: 45.0 %
    sheet("00", "F0", "1", korean=EVERYTHING, name="학과없음"),
    sheet("02", "G2", "1", korean=EVERYTHING, name=""),
]


def column_k(path):
    ws = load_workbook(path).worksheets[0]
    return {row: ws.cell(row=row + 1, column=11).value for row in range(0, 120)}


class CardsCommand(CliTestCase):
    def setUp(self):
        super().setUp()
        exam_files.write_key(os.path.join(self.dir, "1.dap"), [KOREAN, OTHER, OTHER])
        exam_files.write_table(os.path.join(self.dir, "1.dbf"), SHEETS)
        exam_files.write_base_data(os.path.join(self.dir, "기초자료.xlsx"),
                                   [(1, "국어국문학과", 1), (2, "영어영문학과", 1), (3, "수학과", 2)], 60,
                                   [("B1", "80", "", "90")], {(1, 2, 5): "영역2 E 조언", (1, 6, 2): "국어 B 조언"})
        exam_files.copy_report_card_template(self.dir)

    def cards(self, round_index):
        self.write("dapan.ini", f"[CONFIG]\nmenu_Edit1=1\nmenu_combo2={round_index}\n")
        code, out, err = run("--dir", self.dir, "cards")
        self.assertEqual(code, 0, err)
        self.assertIn("성적표 작성완료", err)
        return out

    def card(self, name):
        return column_k(os.path.join(self.dir, "1_성적표", name))

    def test_first_round(self):
        out = self.cards(0)
        self.assertIn("report cards: 7 written", out)
        k = self.card("01_A1_가나다_성적표.xlsx")
        self.assertEqual((k[row("Name")], k[row("School")], k[row("StudentNumber")], k[row("Department")]), ("가나다", "솔마루대학교", "A1", " 국어국문학과"))
        self.assertEqual(k[row("SubjectScore", 0)], 87)
        self.assertEqual(k[row("FirstRoundScore", 0)], 87.5)
        self.assertEqual(k[row("SecondRoundScore", 0)], "")
        self.assertEqual((k[row("FirstRoundAverage")], k[row("SecondRoundAverage")], k[row("AverageChange")]), (87.5, "", ""))
        self.assertEqual(k[row("DepartmentCount")], 3)            # 국어 takers of department 1
        self.assertEqual(k[row("SubjectComment", 0)], "국어 B 조언")  # 87.5 points: grade B
        # Nobody of department 1 took... everybody did through X1, so 영어 rows are written.
        self.assertEqual(k[row("SubjectScore", 1)], 0)

    def test_second_round_with_and_without_previous_scores(self):
        self.cards(1)
        k = self.card("01_B1_라마바_성적표.xlsx")
        self.assertEqual((k[row("FirstRoundScore", 0)], k[row("SecondRoundScore", 0)]), (80, 85))
        self.assertEqual(k[row("FirstRoundScore", 1)], "")
        self.assertEqual(k[row("FirstRoundScore", 2)], 90)
        self.assertEqual((k[row("FirstRoundAverage")], k[row("SecondRoundAverage")], k[row("AverageChange")]), (85, 85, 0))
        k = self.card("01_A1_가나다_성적표.xlsx")
        self.assertEqual((k[row("FirstRoundAverage")], k[row("SecondRoundAverage")], k[row("AverageChange")]), ("", 87.5, ""))

    def test_subject_not_taken_while_the_department_took_it(self):
        self.cards(0)
        k = self.card("03_C3_수학안봄_성적표.xlsx")
        self.assertEqual((k[row("SubjectScore", 2)], k[row("SubjectRank", 2)], k[row("SubjectDepartmentRank", 2)]), (0, 0, 0))
        self.assertAlmostEqual(k[row("SubjectStandardScore", 2)], 20.0)   # standard score of 0 points: (0 - 75) x 10 / 25 + 50
        self.assertEqual(k[row("SubjectAverage", 2)], 75.0)         # 수학 average of all departments (D3 and X1: 50 and 100)
        self.assertEqual(k[row("SubjectPoints", 2)], 0)
        self.assertEqual(k[row("AreaDepartmentPercent", 2, 0)], 50.0)         # department 3 area 1 average
        self.assertEqual(k[row("AreaPercent", 2, 0)], 0.0)
        self.assertTrue(all(k[r] is None for r in [row("AreaComment", 2, a) for a in range(5)] + [row("SubjectComment", 2)]))

    def test_area_comment_by_letter_and_department_zero_and_no_name(self):
        self.cards(0)
        k = self.card("02_E2_영역_성적표.xlsx")
        self.assertEqual(k[row("AreaPercent", 0, 1)], 45.0)         # 국어 area 2: 4.5 of 10 points
        self.assertEqual(k[row("AreaComment", 0, 1)], "영역2 E 조언")
        folder = os.listdir(os.path.join(self.dir, "1_성적표"))
        self.assertFalse(any(name.startswith("00_") for name in folder))
        self.assertIn("02_G2__성적표.xlsx", folder)

    def test_the_card_shows_the_examinee_after_recalculation(self):
        self.cards(0)
        card = os.path.join(self.dir, "1_성적표", "01_A1_가나다_성적표.xlsx")
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                                   "--convert-to", "pdf", "--outdir", self.dir, card], capture_output=True, timeout=240)
        self.assertEqual(done.returncode, 0, done.stderr)
        pdf = os.path.join(self.dir, "01_A1_가나다_성적표.pdf")
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, timeout=60).stdout.decode("utf-8")
        self.assertIn("가나다", text)
        self.assertIn("솔마루대학교", text)
        self.assertIn("87.5", text)
        pages = subprocess.run(["pdfinfo", pdf], capture_output=True, timeout=60).stdout.decode("utf-8")
        self.assertRegex(pages, r"Pages:\s+1\n")

    def test_missing_template(self):
        os.remove(os.path.join(self.dir, "성적표_blank.xlsx"))
        self.write("dapan.ini", "[CONFIG]\nmenu_Edit1=1\n")
        code, _, err = run("--dir", self.dir, "cards")
        self.assertEqual(code, 1)
        self.assertIn("성적표_blank.xlsx 파일이 없습니다", err)
        self.assertNotIn("성적표 작성완료", err)

    def test_a_card_that_cannot_be_written_stops_the_run_without_the_closing_notice(self):
        # The report-card folder's name is taken by a file: no card can be written there.
        self.write("1_성적표", "not a folder")
        self.write("dapan.ini", "[CONFIG]\nmenu_Edit1=1\n")
        code, _, err = run("--dir", self.dir, "cards")
        self.assertEqual(code, 1)
        self.assertIn("파일을 저장하지 못했습니다", err)
        self.assertEqual(err.count("파일을 저장하지 못했습니다"), 1)
        self.assertNotIn("성적표 작성완료", err)


if __name__ == "__main__":
    unittest.main()
