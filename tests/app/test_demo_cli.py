"""The demo exam end to end without windows, as `make run` runs it without a display:
`dapan-cli demo` builds the workspace, scripts/run-demo reads every department's stack, grades
and writes the report cards. The table is read back here, the workbooks with openpyxl."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from openpyxl import load_workbook

from cli_support import CLI, run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reading"))
from test_read_cli import read_dbf  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "templates"))
from workbook_layout import card_row, results_sheet  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RUN_DEMO = os.path.join(TOP, "scripts", "run-demo")
EXAM = "모의고사"


class DemoExam(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="dapan-demo-")
        cls.dir = os.path.join(cls._tmp.name, "workspace")
        code, out, err = run("demo", "--list", "--templates", os.path.join(TOP, "templates"), cls.dir)
        assert code == 0, err
        cls.sheets = [json.loads(line) for line in out.splitlines()]
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # The build folder as `make run` gives it, so that the script finds the programs there.
        done = subprocess.run([RUN_DEMO, os.environ["DAPAN_BUILD_DIR"], cls.dir], env=env,
                              capture_output=True, timeout=600)
        cls.run_demo_code = done.returncode
        cls.run_demo_out = done.stdout.decode("utf-8")
        cls.run_demo_err = done.stderr.decode("utf-8")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def test_workspace_holds_what_the_program_needs(self):
        for name in ("기초자료.xlsx", "채점결과_blank.xlsx", "성적표_blank.xlsx", "dapan.ini", EXAM + ".dap", "dapan-cli"):
            self.assertTrue(os.path.isfile(self.path(name)), name)
        with open(self.path("dapan.ini"), encoding="utf-8") as f:
            ini = f.read()
        self.assertIn("menu_Edit1=" + EXAM, ini)
        self.assertIn("menu_combo2=1", ini)
        self.assertIn("cur_twain_source=이미지 파일", ini)
        self.assertIn('source_Files="%s"' % os.path.abspath(self.path("스캔", "01_국어국문학과")), ini)
        self.assertEqual(os.path.getsize(self.path(EXAM + ".dap")), 2600)
        code, out, err = run("--dir", self.dir, "key", "show")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.count("총점 100"), 3)
        for rule in ("AND 연산", "OR 연산", "모두 맞음"):
            self.assertIn(rule, out)
        self.assertEqual(out.count("모두 맞음"), 1)

    def test_base_data_has_its_five_sheets_filled(self):
        book = load_workbook(self.path("기초자료.xlsx"))
        departments, threshold, roster, comments, previous = book.worksheets
        rows = [r for r in departments.iter_rows(min_row=2, max_col=3, values_only=True) if isinstance(r[0], int)]
        self.assertEqual([r[0] for r in rows], list(range(1, 13)))
        self.assertEqual(rows[0][1:], ("국어국문학과", 1))
        self.assertEqual({r[2] for r in rows}, {0, 1, 2, 3, 4})
        self.assertEqual(threshold["B8"].value, 70)
        names = [r for r in roster.iter_rows(min_row=2, max_col=3, values_only=True) if isinstance(r[0], int)]
        self.assertEqual(len(names), 120)
        self.assertEqual(len({r[2] for r in names}), 120, "every examinee has a name of their own")
        self.assertTrue(all(re.fullmatch(r"2024\d{6}", r[1]) for r in names))
        texts = [comments.cell(row=18 * b + 3 * g + 2, column=3 + 6 * s).value
                 for s in range(3) for b in range(6) for g in range(6)]
        self.assertTrue(all(isinstance(t, str) and t for t in texts))
        self.assertEqual([len(set(texts[36 * s:36 * s + 36])) for s in range(3)], [36, 36, 36])
        self.assertTrue(all(len(t.encode("cp949")) <= 499 for t in texts))
        earlier = [r for r in previous.iter_rows(min_row=2, max_col=5, values_only=True) if r[0]]
        self.assertGreater(len(earlier), 30)
        self.assertTrue(all(5 <= score <= 100 for r in earlier for score in r[2:]))

    def test_sheets_and_pdf_are_real_images(self):
        self.assertEqual(len(self.sheets), 120)
        folders = sorted(os.listdir(self.path("스캔")))
        self.assertEqual(len([f for f in folders if os.path.isdir(self.path("스캔", f))]), 12)
        self.assertIn("01_국어국문학과.pdf", folders)
        done = subprocess.run(["pdfinfo", self.path("스캔", "01_국어국문학과.pdf")], capture_output=True, check=True)
        info = done.stdout.decode()
        self.assertRegex(info, r"Pages:\s+20\n")
        self.assertRegex(info, r"Page size:\s+576 x 648 pts")
        with open(self.sheets[0]["file"], "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff")
        counts = {}
        for sheet in self.sheets:
            counts[sheet["fault"]] = counts.get(sheet["fault"], 0) + 1
        self.assertEqual(counts, {"none": 112, "double-mark": 1, "department-mismatch": 1, "not-on-roster": 1,
                                  "duplicate": 1, "missing-timing-mark": 1, "blue-ink": 3})

    def test_headless_exam_reads_grades_and_writes_cards(self):
        self.assertEqual(self.run_demo_code, 0, self.run_demo_err + self.run_demo_out)
        self.assertIn("No display", self.run_demo_out)
        self.assertIn("all: 120 pages, 112 stored, 6 with problems, 1 duplicate, 1 rejected", self.run_demo_out)
        self.assertIn("007.jpg (page 1): problems \"1_7번(24)\"", self.run_demo_out)
        self.assertIn("\"학과코드틀림\"", self.run_demo_out)
        self.assertIn("report cards: 112 written", self.run_demo_out)
        self.assertIn(self.path(EXAM + "_채점결과.xlsx"), self.run_demo_out)

        # Every clean sheet is stored as drawn, named from the roster; no other sheet is.
        book = load_workbook(self.path("기초자료.xlsx"), read_only=True)
        roster = {(r[0], r[1]): r[2] for r in book.worksheets[2].iter_rows(min_row=2, max_col=3, values_only=True)}
        records = {(int(r["HAKGWA"]), r["SUHOM"]): r for r in read_dbf(self.path(EXAM + ".dbf"))}
        clean = [s for s in self.sheets if s["fault"] == "none"]
        self.assertEqual(len(records), len(clean))
        for sheet in clean:
            record = records[(int(sheet["HAKGWA"]), sheet["SUHOM"])]
            self.assertEqual([record["OX1"], record["OX2"], record["OX3"]], [sheet["OX1"], sheet["OX2"], sheet["OX3"]])
            self.assertEqual(record["NAME"], roster[(int(sheet["HAKGWA"]), sheet["SUHOM"])])
        self.assertEqual(len(os.listdir(self.path(EXAM + "_답안지"))), 112)

        # Two examinees whose scores are known: one knows everything, one knows 국어, no 영어 and
        # half of 수학 (its first ten questions, 4 points each).
        results = load_workbook(self.path(EXAM + "_채점결과.xlsx"), read_only=True)
        overall = {r[0]: r for r in results.worksheets[results_sheet("OverallRanking")].iter_rows(min_row=4, values_only=True) if r[0]}
        self.assertEqual(len(overall), 112)
        best, mixed = overall["2024010001"], overall["2024010002"]
        self.assertEqual((best[3], best[8], best[13], best[18], best[20]), (100, 100, 100, 100, 1))
        self.assertEqual((mixed[3], mixed[8], mixed[13]), (100, 0, 40))
        self.assertAlmostEqual(mixed[18], 46.67, places=2)

        cards = sorted(os.listdir(self.path(EXAM + "_성적표")))
        self.assertEqual(len(cards), 112)
        card = load_workbook(self.path(EXAM + "_성적표", [c for c in cards if "_2024010002_" in c][0]))
        data = card.worksheets[0]
        k = lambda r: data.cell(row=r + 1, column=11).value  # noqa: E731 (the data column K)
        self.assertEqual(k(card_row("StudentNumber")), "2024010002")
        self.assertEqual([k(card_row("SecondRoundScore", s)) for s in range(3)], [100, 0, 40])

    def test_pdf_reads_like_its_folder(self):
        shutil.copy(self.path(EXAM + ".dap"), self.path("PDF.dap"))
        code, out, err = run("--dir", self.dir, "--exam", "PDF", "read", "--department", "1", "--subjects", "7",
                             self.path("스캔", "01_국어국문학과.pdf"))
        self.assertEqual(code, 0, err)
        summary = json.loads(out.splitlines()[-1])
        self.assertEqual((summary["pages"], summary["stored"], summary["problems"]), (20, 19, 1))

    def test_blue_ink_reads_at_a_higher_sensitivity(self):
        shutil.copy(self.path(EXAM + ".dap"), self.path("파랑.dap"))
        blue = [s["file"] for s in self.sheets if s["fault"] == "blue-ink"]
        self.assertEqual(len(blue), 3)
        for sensitivity, stored in (("6", 0), ("8", 3)):
            code, out, err = run("--dir", self.dir, "--exam", "파랑", "read", "--department", "7", "--subjects", "7",
                                 "--sensitivity", sensitivity, *blue)
            self.assertEqual(code, 0, err)
            self.assertEqual(json.loads(out.splitlines()[-1])["stored"], stored, sensitivity)

    def test_a_complete_demo_is_kept_and_somebody_elses_folder_refused(self):
        marker = self.path(".dapan-demo")
        before = os.stat(self.path("기초자료.xlsx")).st_mtime_ns
        code, out, err = run("demo", self.dir)
        self.assertEqual(code, 0, err)
        self.assertIn("kept as it is", out)
        self.assertEqual(os.stat(self.path("기초자료.xlsx")).st_mtime_ns, before)
        self.assertTrue(os.path.isfile(marker))

        other = os.path.join(self._tmp.name, "institution")
        os.mkdir(other)
        with open(os.path.join(other, "기초자료.xlsx"), "wb") as f:
            f.write(b"our own base data")
        code, _, err = run("demo", other)
        self.assertEqual(code, 1)
        self.assertIn("was not made by a demo build", err)
        self.assertEqual(sorted(os.listdir(other)), ["기초자료.xlsx"])
        with open(os.path.join(other, "기초자료.xlsx"), "rb") as f:
            self.assertEqual(f.read(), b"our own base data")

        empty = os.path.join(self._tmp.name, "no-templates")
        os.mkdir(empty)
        code, _, err = run("demo", "--templates", empty, os.path.join(self._tmp.name, "new"))
        self.assertEqual(code, 1)
        self.assertIn("template missing", err)
        self.assertFalse(os.path.exists(os.path.join(self._tmp.name, "new")))
        self.assertEqual(run("demo")[0], 2)


if __name__ == "__main__":
    unittest.main()
