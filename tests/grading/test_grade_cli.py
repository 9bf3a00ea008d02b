"""dapan-cli grade on a random exam, checked against a second, separate scoring written here and
read back from the workbook with openpyxl."""
import math
import os
import random
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "cli"))
from cli_support import CliTestCase, run  # noqa: E402
import exam_files  # noqa: E402
from openpyxl import load_workbook  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "templates"))
from workbook_layout import results_sheet  # noqa: E402

DEPARTMENTS = [(1, "국어국문학과", 1), (2, "영어영문학과", 1), (3, "수학과", 2), (4, "물리학과", 0)]


SEX = ["", "남자", "여자"]
RESIDENCE = ["", "서울", "솔마루", "인천", "기타"]
ORIGIN = ["", "일반고(인문계)", "특성화고(전문계)", "검정고시(기타)"]


def bits(mask):
    return [i for i in range(5) if mask & (1 << i)]


def right(key, response):
    mask, _, rule, _ = key
    if response == 0:
        return rule == 2
    if rule == 2:
        return True
    if rule == 0:
        return response == mask
    return (response | mask) == mask


def letter(score):
    for limit, grade in ((9000, "A"), (8000, "B"), (6500, "C"), (3000, "D")):
        if score >= limit:
            return grade
    return "F"


def competition(values):
    """values: {id: key}; rank = 1 + number of higher keys."""
    return {i: 1 + sum(1 for other in values.values() if other > v) for i, v in values.items()}


class Expected:
    """The scoring of the exam, computed independently of the program."""

    def __init__(self, keys, sheets):
        self.score, self.took, self.average, self.department = {}, {}, {}, {}
        for sheet in sheets:
            sid = sheet["SUHOM"]
            ungsi = int(sheet["UNGSI"])
            took = [bool(ungsi & (1 << s)) for s in range(3)]
            scores = []
            for s in range(3):
                ox = sheet[f"OX{s + 1}"]
                total = 0
                for q in range(20):
                    key = keys[s][q]
                    if took[s] and key[0] != 0 and right(key, int(ox[2 * q:2 * q + 2])):
                        total += key[1]
                scores.append(total)
            self.score[sid], self.took[sid] = scores, took
            counted = [scores[s] for s in range(3) if took[s]]
            self.average[sid] = int(sum(counted) / len(counted) + 0.5) if counted else 0
            self.department[sid] = int(sheet["HAKGWA"])
        ranked = {i: a for i, a in self.average.items() if any(self.took[i])}
        self.overall_rank = competition(ranked)
        self.department_rank = {}
        for d in {d for d in self.department.values()}:
            members = {i: self.average[i] for i in ranked if self.department[i] == d and self.average[i] != 0}
            self.department_rank.update(competition(members))
        self.subject_rank = []
        for s in range(3):
            self.subject_rank.append(competition({i: self.score[i][s] for i in self.took if self.took[i][s]}))


def random_exam(rng, count):
    keys = []
    for _ in range(3):
        subject = []
        for q in range(20):
            mask = 0 if rng.random() < 0.1 else rng.choice([1, 2, 4, 8, 16, 3, 5, 24])
            subject.append((mask, rng.choice([250, 300, 500, 550]), rng.choice([0, 0, 1, 2]), rng.randint(0, 5)))
        keys.append(subject)
    sheets = []
    for i in range(count):
        ox = ["".join("%02d" % rng.choice([0, 1, 2, 4, 8, 16, 3, 5, 24, 12]) for _ in range(20)) for _ in range(3)]
        sheets.append({"HAKGWA": "%02d" % rng.randint(1, 4), "HAK": "1", "SUHOM": str(2019000000 + i),
                       "UNGSI": str(rng.randint(0, 7)), "CHUL": str(rng.randint(1, 3)), "SEX": str(rng.randint(1, 2)),
                       "CITY": str(rng.randint(1, 4)), "OX1": ox[0], "OX2": ox[1], "OX3": ox[2],
                       "NAME": rng.choice(["김민준", "이서연", "박지호", "최수아"]), "IMAGE1": "img%d" % i})
    return keys, sheets


class GradeCommand(CliTestCase):
    def make_exam(self, count, seed=11):
        rng = random.Random(seed)
        keys, sheets = random_exam(rng, count)
        exam_files.write_key(os.path.join(self.dir, "1.dap"), keys)
        exam_files.write_table(os.path.join(self.dir, "1.dbf"), sheets)
        exam_files.write_base_data(os.path.join(self.dir, "기초자료.xlsx"), DEPARTMENTS, 60.5,
                                   [(sheets[0]["SUHOM"], "71", "0", "83")])
        exam_files.copy_results_template(self.dir)
        return keys, sheets

    def test_scores_ranks_and_grades_agree_with_a_separate_scoring(self):
        keys, sheets = self.make_exam(300)
        code, out, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 0, err)
        self.assertIn("examinees: 300", out)
        expected = Expected(keys, sheets)
        book = load_workbook(os.path.join(self.dir, "1_채점결과.xlsx"))
        overall = book.worksheets[results_sheet("OverallRanking")]
        seen = 0
        for row in overall.iter_rows(min_row=4, values_only=True):
            if row[0] is None:
                break
            sid = row[0]
            seen += 1
            self.assertAlmostEqual(row[18], expected.average[sid] / 100, places=6, msg=sid)
            self.assertEqual(row[20], expected.overall_rank.get(sid, 0), sid)
            self.assertEqual(row[19], expected.department_rank.get(sid, 0), sid)
            self.assertEqual(row[2], "%02d. %s" % DEPARTMENTS[expected.department[sid] - 1][:2], sid)
            for s in range(3):
                if expected.took[sid][s]:
                    self.assertAlmostEqual(row[5 * s + 3], expected.score[sid][s] / 100, places=6, msg=sid)
                    self.assertEqual(row[5 * s + 5], expected.subject_rank[s][sid], sid)
                else:
                    self.assertIsNone(row[5 * s + 3], sid)
        self.assertEqual(seen, 300)
        by_sid = {sheet["SUHOM"]: sheet for sheet in sheets}
        for s in range(3):
            answers = book.worksheets[s]
            listed = 0
            for row in answers.iter_rows(min_row=2, values_only=True):
                if row[0] is None:
                    break
                listed += 1
                sid = row[0]
                self.assertTrue(expected.took[sid][s])
                self.assertEqual((row[3], row[4], row[6]), (SEX[int(by_sid[sid]["SEX"])],
                                                            RESIDENCE[int(by_sid[sid]["CITY"])],
                                                            ORIGIN[int(by_sid[sid]["CHUL"])]), sid)
                areas = sum(1 for a in range(1, 6) if any(k[0] and k[3] == a for k in keys[s]))
                self.assertEqual(row[27 + 2 * areas], letter(expected.score[sid][s]), sid)
                self.assertAlmostEqual(row[28 + 2 * areas], expected.score[sid][s] / 100, places=6)
            self.assertEqual(listed, sum(1 for t in expected.took.values() if t[s]))
        # Sheet 13: examinees of 국어 by sex, counted from the sheets' SEX field.
        by_sex = book.worksheets[results_sheet("AttributeStatistics")]
        for v, row in ((1, 4), (2, 5)):
            took = sum(1 for sheet in sheets if sheet["SEX"] == str(v) and expected.took[sheet["SUHOM"]][0])
            self.assertEqual(by_sex.cell(row=row, column=3).value, took or None, SEX[v])
        previous = book.worksheets[results_sheet("PreviousScores")]
        rows = {r[0]: r for r in previous.iter_rows(min_row=4, values_only=True) if r[0]}
        self.assertEqual(rows[sheets[0]["SUHOM"]][3:6], ("71", "", "83"))
        # The template's own headings are still there.
        self.assertEqual(book.worksheets[results_sheet("OverallRanking")].cell(row=3, column=1).value, "수험번호")

    def test_libreoffice_opens_the_workbook(self):
        self.make_exam(20)
        self.assertEqual(run("--dir", self.dir, "--exam", "1", "grade")[0], 0)
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                                   "--convert-to", "csv", "--outdir", self.dir,
                                   os.path.join(self.dir, "1_채점결과.xlsx")],
                                  capture_output=True, timeout=240)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.dir, "1_채점결과.csv"), encoding="utf-8", errors="replace") as f:
            self.assertIn("1", f.read())

    def test_damaged_base_data_is_said_once_and_grading_goes_on(self):
        self.make_exam(20)
        workbook = os.path.join(self.dir, "기초자료.xlsx")
        with open(workbook, "rb") as f:
            whole = f.read()
        with open(workbook, "wb") as f:
            f.write(whole[: len(whole) - 10])  # cut inside the zip directory
        code, out, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 0, err)
        self.assertEqual(err.count("기초자료.xlsx 파일을 읽을 수 없습니다"), 1, err)
        self.assertIn("examinees: 20", out)
        os.remove(workbook)
        code, _, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 0, err)
        self.assertNotIn("기초자료", err, "a missing workbook is no error")

    def test_missing_template_and_missing_table(self):
        self.make_exam(5)
        os.remove(os.path.join(self.dir, "채점결과_blank.xlsx"))
        code, _, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 1)
        self.assertIn("채점결과_blank.xlsx 파일이 없습니다", err)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "1_채점결과.xlsx")))
        code, _, err = run("--dir", self.dir, "--exam", "2", "grade")
        self.assertEqual(code, 1)
        self.assertIn("2.dap", err)

    def test_an_older_template_without_the_item_sheets_is_told(self):
        self.make_exam(5)
        template = os.path.join(self.dir, "채점결과_blank.xlsx")
        book = load_workbook(template)
        for sheet in book.worksheets[results_sheet("ItemAnalysis"):]:
            book.remove(sheet)
        book.save(template)
        code, _, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 0, err)
        self.assertIn("채점결과_blank.xlsx 서식에 시트가 36개뿐이라 37번째 시트부터의 결과(문항분석 등)는 쓰지 않았습니다", err)
        self.assertEqual(len(load_workbook(os.path.join(self.dir, "1_채점결과.xlsx")).worksheets), 36)


if __name__ == "__main__":
    unittest.main()
