"""Item analysis: every figure of the results workbook's analysis sheets (read with openpyxl) and of
`dapan-cli items` against a separate computation with numpy, made here from the exam's table (.dbf)
and key (.dap) files; LibreOffice draws a subject's analysis sheet with its chart."""
import json
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "cli"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reading"))
from cli_support import CliTestCase, run  # noqa: E402
import exam_files  # noqa: E402
from openpyxl import load_workbook  # noqa: E402
from test_read_cli import read_dbf  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "templates"))
from workbook_layout import results_sheet  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SUBJECTS = ["국어", "영어", "수학"]
DEPARTMENTS = [(1, "국어국문학과", 1), (2, "영어영문학과", 2)]
CHECK_KEY, REVIEW = "정답 확인", "검토"


def item_sheet_numbers():
    """The places of the item sheets, as the workbook layout names them."""
    return [results_sheet("ItemAnalysis", s) for s in range(3)], results_sheet("ItemSummary")


# --- the exam ------------------------------------------------------------------------------------

def logistic(x):
    return 1 / (1 + math.exp(-x))


def random_exam(rng, count):
    """Keys with every rule, one- and two-option answers and unkeyed questions; examinees answering by
    ability. Planted: 국어 question 5's key says 1 while able examinees mark 3; 영어 question 7's
    key is 5, which nobody marks; 수학 is taken by one examinee only."""
    keys, truth = [], []
    for s in range(3):
        subject, answers = [], []
        for q in range(20):
            mask = 0 if rng.random() < 0.1 else rng.choice([1, 2, 4, 8, 16, 1, 2, 4, 3, 12, 24])
            rule = rng.choice([0, 0, 0, 1]) if bin(mask).count("1") > 1 else rng.choice([0, 0, 0, 0, 2])
            subject.append((mask, rng.choice([250, 300, 500, 550]), rule, rng.randint(0, 5)))
            answers.append(mask)
        keys.append(subject)
        truth.append(answers)
    keys[0][4] = (1, 500, 0, 1)
    truth[0][4] = 4            # option 3
    keys[1][6] = (16, 500, 0, 1)
    truth[1][6] = 2            # option 2; the key's 5 is never marked
    difficulty = [[rng.uniform(-1.5, 1.5) for _ in range(20)] for _ in range(3)]
    sheets = []
    for i in range(count):
        ability = rng.gauss(0, 1)
        ox = []
        for s in range(3):
            marks = []
            for q in range(20):
                u = rng.random()
                if u < 0.06:
                    m = 0
                elif u < 0.10:
                    m = rng.choice([3, 5, 6, 12, 17, 24, 31])
                elif rng.random() < logistic(1.7 * (ability - difficulty[s][q])):
                    m = truth[s][q] or 1
                else:
                    m = 1 << rng.randrange(5)
                if (s, q) == (1, 6) and m == 16:
                    m = 8
                marks.append(m)
            ox.append("".join("%02d" % m for m in marks))
        subjects = rng.choice([1, 2, 3, 3, 3]) if i else 7
        sheets.append({"HAKGWA": "%02d" % rng.randint(1, 2), "HAK": "1", "SUHOM": str(2024000000 + i),
                       "UNGSI": str(subjects), "CHUL": "1", "SEX": "1", "CITY": "1",
                       "OX1": ox[0], "OX2": ox[1], "OX3": ox[2], "NAME": "수험생", "IMAGE1": "img%d" % i})
    return keys, sheets


def write_exam(directory, keys, sheets):
    exam_files.write_key(os.path.join(directory, "1.dap"), keys)
    exam_files.write_table(os.path.join(directory, "1.dbf"), sheets)
    exam_files.write_base_data(os.path.join(directory, "기초자료.xlsx"), DEPARTMENTS, 60, [])
    exam_files.copy_results_template(directory)


# --- reading the files back ----------------------------------------------------------------------

def read_key(path):
    """keys[s][q] = (mask, points, rule) from the first three 200-byte records."""
    with open(path, "rb") as f:
        data = f.read()
    keys = []
    for s in range(3):
        record = data[200 * s:200 * (s + 1)]
        masks = struct.unpack_from("<20i", record, 0)
        points = struct.unpack_from("<20i", record, 80)
        rules = struct.unpack_from("<20b", record, 160)
        keys.append(list(zip(masks, points, rules)))
    return keys


# --- the separate computation --------------------------------------------------------------------

def is_right(mask, rule, response):
    if rule == 2:
        return True
    if response == 0:
        return False
    return response == mask if rule == 0 else (response | mask) == mask


def expected_analysis(table, key_file):
    records, keys = read_dbf(table), read_key(key_file)
    analysis = []
    for s in range(3):
        takers = [r for r in records if 0 <= int(r["UNGSI"]) <= 7 and int(r["UNGSI"]) >> s & 1]
        n_takers = len(takers)
        scored = [q for q in range(20) if keys[s][q][0] != 0]
        responses = np.array([[int(r[f"OX{s + 1}"][2 * q:2 * q + 2]) for q in range(20)] for r in takers],
                             dtype=np.int64).reshape(n_takers, 20)
        right = np.zeros((n_takers, 20), dtype=np.int64)
        for q in scored:
            mask, _, rule = keys[s][q]
            right[:, q] = [is_right(mask, rule, int(m)) for m in responses[:, q]]
        points = np.array([keys[s][q][1] for q in range(20)], dtype=np.int64)
        item_points = right * points
        score = item_points.sum(axis=1)
        order = sorted(range(n_takers), key=lambda i: -score[i])  # stable: ties in table order
        n = (27 * n_takers + 50) // 100
        upper, lower = order[:n], order[n_takers - n:]
        marks = np.where(responses > 0, responses & 31, 0)

        def percent(count):
            return 100 * count / n_takers if n_takers else None

        questions = []
        for q in scored:
            mask = keys[s][q][0]
            chose = [int(((marks[:, q] >> o) & 1).sum()) for o in range(5)]
            upper_chose = [int(((marks[upper, q] >> o) & 1).sum()) for o in range(5)]
            blank = int((marks[:, q] == 0).sum())
            several = int(sum(1 for m in marks[:, q] if bin(int(m)).count("1") > 1))
            n_right = int(right[:, q].sum())
            u, l = int(right[upper, q].sum()), int(right[lower, q].sum())
            x = right[:, q].astype(float)
            y = (score - item_points[:, q]).astype(float)
            r = None
            if n_takers and x.std() > 0 and y.std() > 0:
                r = float(np.mean((x - x.mean()) * (y - y.mean())) / (x.std() * y.std()))
            verdict = ""
            if n and keys[s][q][2] != 2:  # a question scored "모두 맞음" is voided: no verdict
                least_key = min(upper_chose[o] for o in range(5) if mask >> o & 1)
                if any(upper_chose[o] > least_key for o in range(5) if not mask >> o & 1):
                    verdict = CHECK_KEY
                elif 5 * (u - l) < n:
                    verdict = REVIEW
            questions.append({
                "question": q + 1, "key": "".join(str(o + 1) for o in range(5) if mask >> o & 1),
                "rule": keys[s][q][2], "points": keys[s][q][1] * 0.01, "takers": n_takers,
                "chose": chose, "blank": blank, "several": several, "right": n_right,
                "chose_percent": [percent(c) for c in chose], "blank_percent": percent(blank),
                "several_percent": percent(several), "right_rate": percent(n_right),
                "upper_right": u, "lower_right": l,
                "upper_rate": 100 * u / n if n else None, "lower_rate": 100 * l / n if n else None,
                "discrimination": (u - l) / n if n else None, "point_biserial": r, "verdict": verdict})
        summary = {"takers": n_takers, "questions": len(scored), "group_size": n, "mean": None, "deviation": None,
                   "reliability": None, "standard_error": None, "mean_right_rate": None,
                   "mean_discrimination": None,
                   "key_checks": sum(1 for a in questions if a["verdict"] == CHECK_KEY),
                   "reviews": sum(1 for a in questions if a["verdict"] == REVIEW)}
        if n_takers:
            summary["mean"] = int(score.sum()) / n_takers / 100
            summary["deviation"] = float(np.std(score)) / 100
            summary["mean_right_rate"] = float(np.mean([a["right_rate"] for a in questions])) if questions else None
            k = len(scored)
            if k >= 2 and np.var(score) > 0:
                alpha = k / (k - 1) * (1 - sum(np.var(item_points[:, q]) for q in scored) / np.var(score))
                summary["reliability"] = float(alpha)
                summary["standard_error"] = summary["deviation"] * math.sqrt(max(0.0, 1 - alpha))
        if n and questions:
            summary["mean_discrimination"] = float(np.mean([a["discrimination"] for a in questions]))
        analysis.append({"questions": questions, "summary": summary})
    return analysis


# --- comparing -----------------------------------------------------------------------------------

QUESTION_HEADINGS = {"정답": "key", "배점": "points", "N": "takers", "무응답": "blank_percent",
                     "중복": "several_percent", "정답률(%)": "right_rate", "상위 정답률(%)": "upper_rate",
                     "하위 정답률(%)": "lower_rate", "변별도": "discrimination", "점이연": "point_biserial",
                     "판정": "verdict"}
OPTION_HEADINGS = "①②③④⑤"
SUMMARY_HEADINGS = {"응시자": "takers", "문항 수": "questions", "상·하위 집단 인원": "group_size", "평균": "mean",
                    "표준편차": "deviation", "신뢰도(α)": "reliability", "측정의 표준오차": "standard_error",
                    "평균 정답률(%)": "mean_right_rate", "평균 변별도": "mean_discrimination",
                    "정답 확인": "key_checks", "검토": "reviews"}
# Rates and discrimination are one division of two integers, done the same way: equal to the bit.
EXACT = {"chose_percent", "blank_percent", "several_percent", "right_rate", "upper_rate", "lower_rate",
         "discrimination", "points", "mean"}


class ItemsTestCase(CliTestCase):
    def assertFigure(self, got, want, name, where):
        msg = f"{where} {name}: {got!r} != {want!r}"
        if want is None or want == "":
            self.assertIn(got, (None, ""), msg)
        elif isinstance(want, str):
            self.assertEqual(got, want, msg)
        elif name in EXACT or isinstance(want, int):
            self.assertEqual(got, want, msg)
        else:
            self.assertIsNotNone(got, msg)
            self.assertTrue(math.isclose(got, want, rel_tol=1e-9, abs_tol=1e-12), msg)

    def make_exam(self, count, seed):
        keys, sheets = random_exam(random.Random(seed), count)
        write_exam(self.dir, keys, sheets)
        return expected_analysis(os.path.join(self.dir, "1.dbf"), os.path.join(self.dir, "1.dap"))


class ItemsCommand(ItemsTestCase):
    def test_workbook_and_items_agree_with_a_separate_computation(self):
        expected = self.make_exam(300, seed=19)
        code, _, err = run("--dir", self.dir, "--exam", "1", "grade")
        self.assertEqual(code, 0, err)
        self.check_workbook(load_workbook(os.path.join(self.dir, "1_채점결과.xlsx")), expected)
        code, out, err = run("--dir", self.dir, "--exam", "1", "items")
        self.assertEqual(code, 0, err)
        self.check_json(out, expected, [0, 1, 2])
        # The planted cases did what they were made for.
        korean = {a["question"]: a for a in expected[0]["questions"]}
        self.assertEqual(korean[5]["verdict"], CHECK_KEY)
        english = {a["question"]: a for a in expected[1]["questions"]}
        self.assertEqual((english[7]["right"], english[7]["point_biserial"]), (0, None))
        self.assertEqual(expected[2]["summary"]["takers"], 1)

    def test_one_subject_and_usage(self):
        expected = self.make_exam(40, seed=3)
        code, out, err = run("--dir", self.dir, "--exam", "1", "items", "--subject", "2")
        self.assertEqual(code, 0, err)
        self.check_json(out, expected, [1])
        for args in (["--subject"], ["--subject", "4"], ["--all"]):
            self.assertEqual(run("--dir", self.dir, "--exam", "1", "items", *args)[0], 2, args)
        code, _, err = run("--dir", self.dir, "--exam", "2", "items")
        self.assertEqual(code, 1)
        self.assertIn("2.dap", err)

    def check_workbook(self, book, expected):
        subject_sheets, summary_sheet = item_sheet_numbers()
        for s, subject in enumerate(SUBJECTS):
            sheet = book.worksheets[subject_sheets[s]]
            self.assertEqual(sheet.title, f"{subject} 문항분석")
            rows = list(sheet.iter_rows(values_only=True))
            head = next(i for i, row in enumerate(rows) if row[0] == "문항")
            columns = {text: c for c, text in enumerate(rows[head]) if text}
            by_question = {a["question"]: a for a in expected[s]["questions"]}
            for q in range(1, 21):
                row = rows[head + q]
                self.assertEqual(row[0], f"{q}번")
                want = by_question.get(q)
                if want is None:
                    self.assertTrue(all(v is None for v in row[1:]), (subject, q, row))
                    continue
                for text, name in QUESTION_HEADINGS.items():
                    self.assertFigure(row[columns[text]], want[name], name, f"{subject} {q}")
                for o, text in enumerate(OPTION_HEADINGS):
                    self.assertFigure(row[columns[text]], want["chose_percent"][o], "chose_percent", f"{subject} {q}")
            summary_head = next(i for i, row in enumerate(rows) if "응시자" in row)
            self.check_summary(rows[summary_head], rows[summary_head + 1], expected[s]["summary"], subject)
        summary = list(book.worksheets[summary_sheet].iter_rows(values_only=True))
        self.assertEqual(book.worksheets[summary_sheet].title, "문항분석 요약")
        head = next(i for i, row in enumerate(summary) if "응시자" in row)
        for s, subject in enumerate(SUBJECTS):
            self.assertEqual(summary[head + 1 + s][0], subject)
            self.check_summary(summary[head], summary[head + 1 + s], expected[s]["summary"], subject)

    def check_summary(self, headings, values, want, where):
        for c, text in enumerate(headings):
            if text in SUMMARY_HEADINGS:
                name = SUMMARY_HEADINGS[text]
                self.assertFigure(values[c], want[name], name, where)

    def check_json(self, out, expected, subjects):
        lines = [json.loads(line) for line in out.splitlines()]
        want_lines = []
        for s in subjects:
            want_lines += [dict(a, kind="question", subject=s + 1) for a in expected[s]["questions"]]
            want_lines.append(dict(expected[s]["summary"], kind="subject", subject=s + 1, name=SUBJECTS[s]))
        self.assertEqual(len(lines), len(want_lines))
        for got, want in zip(lines, want_lines):
            self.assertEqual(set(got), set(want), want)
            where = f"{want['subject']}/{want.get('question', '-')}"
            for name, value in want.items():
                if isinstance(value, list):
                    self.assertEqual(len(got[name]), len(value))
                    for g, w in zip(got[name], value):
                        self.assertFigure(g, w, name, where)
                else:
                    self.assertFigure(got[name], value, name, where)


class ItemChart(ItemsTestCase):
    def test_libreoffice_draws_the_analysis_sheet_with_its_chart(self):
        """The whole workbook to PDF; the page of "국어 문항분석" to an image, which must hold the
        chart's bars and line in their colours."""
        self.make_exam(120, seed=5)
        self.assertEqual(run("--dir", self.dir, "--exam", "1", "grade")[0], 0)
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                                   "--convert-to", "pdf", "--outdir", self.dir,
                                   os.path.join(self.dir, "1_채점결과.xlsx")], capture_output=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        pdf = os.path.join(self.dir, "1_채점결과.pdf")
        page = find_page(pdf, "국어 문항분석")
        self.assertIsNotNone(page, "no page shows 국어 문항분석")
        image = os.path.join(self.dir, "page")
        subprocess.run(["pdftoppm", "-r", "60", "-f", str(page), "-l", str(page), "-singlefile", pdf, image],
                       check=True, timeout=120)
        width, height, pixels = read_ppm(image + ".ppm")
        bars = count_colour(pixels, (0x4F, 0x81, 0xBD))
        line = count_colour(pixels, (0xC0, 0x50, 0x4D))
        self.assertGreater(bars, 200, "no bars of 정답률")
        self.assertGreater(line, 50, "no line of 변별도")


def find_page(pdf, text):
    pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    count = int(re.search(r"Pages:\s+(\d+)", pages).group(1))
    for page in range(1, count + 1):
        shown = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), pdf, "-"], capture_output=True,
                               text=True, check=True).stdout
        if text in shown and "변별도" in shown:
            return page
    return None


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maximum, pixels = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", data, re.S).groups()
    assert int(maximum) == 255
    return int(width), int(height), np.frombuffer(pixels, dtype=np.uint8).reshape(int(height), int(width), 3)


def count_colour(pixels, rgb, tolerance=24):
    return int((np.abs(pixels.astype(int) - np.array(rgb)).max(axis=2) <= tolerance).sum())


if __name__ == "__main__":
    unittest.main()
