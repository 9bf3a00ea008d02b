"""dapan-cli key show / key import, checked against the key file's bytes."""
import os
import shutil
import struct
import subprocess
import unittest

import openpyxl

from cli_support import CliTestCase, run

RECORD = 200


def record(masks=(), points=(), rules=(), areas=()):
    """One 200-byte key record from per-question lists (missing questions are zero)."""
    def pad(values):
        return list(values) + [0] * (20 - len(values))
    return (struct.pack("<20i", *pad(masks)) + struct.pack("<20i", *pad(points))
            + struct.pack("<20b", *pad(rules)) + struct.pack("<20b", *pad(areas)))


class KeyCommands(CliTestCase):
    def key_path(self):
        return os.path.join(self.dir, "기말.dap")

    def records(self):
        with open(self.key_path(), "rb") as f:
            data = f.read()
        return [data[i:i + RECORD] for i in range(0, len(data), RECORD)]

    def test_show_prints_each_subject_with_totals(self):
        self.write("기말.dap", record([3, 0, 16], [250, 900, 400], [1, 0, 2], [5, 0, 5])
                   + record() + record([31], [1000], [0], [7]) + bytes(RECORD * 10))
        code, out, err = run("--dir", self.dir, "--exam", "기말", "key", "show")
        self.assertEqual(code, 0, err)
        korean, english, math = out.split("\n\n")[:3]
        self.assertIn("1. 국어", korean)
        self.assertRegex(korean, r"\n   1  12 +2\.5 +5  OR 연산\n")
        self.assertIn("\n   2  -\n", korean)  # mask 0: its 9 points are not counted
        self.assertRegex(korean, r"\n   3  5 +4 +5  모두 맞음\n")
        self.assertIn("총점 6.5  영역5 6.5", korean)
        self.assertIn("총점 \n", english + "\n")
        self.assertRegex(math, r"\n   1  12345 +10 +7  AND 연산\n")

    def test_show_without_key_file_fails_and_creates_nothing(self):
        code, _, err = run("--dir", self.dir, "--exam", "기말", "key", "show")
        self.assertEqual(code, 1)
        self.assertIn("no answer key", err)
        self.assertFalse(os.path.exists(self.key_path()))

    def test_import_reads_the_workbook_like_the_editor(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["정답표"])  # a title above: rows without a question number are skipped
        sheet.append(["문항", "국어", "배점", "영역", "영어", "배점", "영역", "수학", "배점", "영역"])
        sheet.append([1, "21", 2.5, 7, 3, "1.5", 1, None, None, None])
        sheet.append([2, 5, 4, 2, None, 3, 3, "45", 5, 0])
        path = os.path.join(self.dir, "정답.xlsx")
        book.save(path)

        code, out, err = run("--dir", self.dir, "--exam", "기말", "key", "import", path)
        self.assertEqual(code, 0, err)
        self.assertIn("imported", out)
        records = self.records()
        self.assertEqual(len(records), 13)
        self.assertEqual(records[0], record([3, 16], [250, 400], [0, 0], [7, 2]))
        self.assertEqual(records[1], record([4, 0], [150, 0], [0, 0], [1, 0]))
        self.assertEqual(records[2], record([0, 24], [0, 500], [0, 0], [0, 0]))
        self.assertTrue(all(r == bytes(RECORD) for r in records[3:]))

    @unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
    def test_import_reads_legacy_xls_workbooks(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append([None, None])  # the used area starts at B2: it becomes row 0, column 0
        sheet.append([None, 7, "4", 3.25, 5])
        book.save(os.path.join(self.dir, "key.xlsx"))
        profile = "file://" + os.path.join(self.dir, "lo-profile")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xls",
                        "--outdir", self.dir, os.path.join(self.dir, "key.xlsx")],
                       check=True, capture_output=True, timeout=180)
        code, _, err = run("--dir", self.dir, "--exam", "기말", "key", "import", os.path.join(self.dir, "key.xls"))
        self.assertEqual(code, 0, err)
        self.assertEqual(self.records()[0], record([0] * 6 + [8], [0] * 6 + [325], [], [0] * 6 + [5]))

    def test_import_of_a_broken_workbook_touches_no_key_file(self):
        path = self.write("broken.xlsx", "not a workbook")
        code, _, err = run("--dir", self.dir, "--exam", "기말", "key", "import", path)
        self.assertEqual(code, 1)
        self.assertIn("broken.xlsx", err)
        self.assertFalse(os.path.exists(self.key_path()))
        self.assertEqual(run("--dir", self.dir, "key", "import")[0], 2)


if __name__ == "__main__":
    unittest.main()
