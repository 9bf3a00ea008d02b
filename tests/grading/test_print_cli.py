"""Printing report cards for real: dapan-cli cards --print against a CUPS daemon of the test's own
with a PDF printer, cards --pdf, and the paths without a print service or without LibreOffice."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "cli"))
from cli_support import CLI, CliTestCase  # noqa: E402
import exam_files  # noqa: E402
from exam_files import answers  # noqa: E402
import private_cups  # noqa: E402

KEY = [[(1, 500, 0, 1)] * 20] * 3
# More than one print batch (40 cards), in an order the table does not have: department order
# is department, then student number.
COUNT = 45
NAMES = [f"학생{i:02d}" for i in range(COUNT)]
STUDENTS = [(f"{1 + i % 2:02d}", f"2019{i:06d}") for i in range(COUNT)]
IN_ORDER = [name for _, name in sorted(zip(STUDENTS, NAMES))]


def names_in(pdf):
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, timeout=120).stdout.decode("utf-8")
    return re.findall(r"학생\d\d", text)


class PrintCards(CliTestCase):
    def setUp(self):
        super().setUp()
        exam_files.write_key(os.path.join(self.dir, "1.dap"), KEY)
        sheets = [{"HAKGWA": department, "HAK": "1", "SUHOM": student, "UNGSI": "7", "CHUL": "1", "SEX": "1",
                   "CITY": "1", "OX1": answers(range(1, 15)), "OX2": "", "OX3": "", "NAME": name, "IMAGE1": student}
                  for (department, student), name in zip(reversed(STUDENTS), reversed(NAMES))]
        exam_files.write_table(os.path.join(self.dir, "1.dbf"), sheets)
        exam_files.write_base_data(os.path.join(self.dir, "기초자료.xlsx"),
                                   [(1, "국어국문학과", 1), (2, "영어영문학과", 1)], 60, [])
        exam_files.copy_report_card_template(self.dir)
        self.write("dapan.ini", "[CONFIG]\nmenu_Edit1=1\nmenu_combo2=0\n")

    def cards(self, *args, env=None):
        done = subprocess.run([CLI, "--dir", self.dir, "cards", *args], env=env, capture_output=True, timeout=900)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def written_cards(self):
        return len([n for n in os.listdir(os.path.join(self.dir, "1_성적표")) if n.endswith("_성적표.xlsx")])

    def test_without_a_print_service_it_says_so_once_and_the_cards_stay(self):
        env = dict(os.environ, CUPS_SERVER=os.path.join(self.dir, "no-such-socket"))
        code, out, err = self.cards("--print", env=env)
        self.assertEqual(code, 0, err)
        self.assertEqual(err.count("Excel OLE server not found"), 1)
        self.assertIn(f"{COUNT} written, 0 printed", out)
        self.assertEqual(self.written_cards(), COUNT)

    def test_one_pdf_has_a_page_per_card_in_department_order(self):
        pdf = os.path.join(self.dir, "모두.pdf")
        code, out, err = self.cards("--pdf", pdf)
        self.assertEqual(code, 0, err)
        self.assertIn(f"pdf: {pdf}", out)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, timeout=60).stdout.decode("utf-8")
        self.assertRegex(info, rf"Pages:\s+{COUNT}\n")
        self.assertEqual(names_in(pdf), IN_ORDER)
        # Page 7 is the seventh card and nobody else's.
        page = subprocess.run(["pdftotext", "-f", "7", "-l", "7", pdf, "-"], capture_output=True,
                              timeout=60).stdout.decode("utf-8")
        self.assertEqual(re.findall(r"학생\d\d", page), [IN_ORDER[6]])

    def test_usage(self):
        for args in (["--pdf"], ["--print", "--print"], ["--pdf", "a.pdf", "--pdf", "b.pdf"], ["x"]):
            code, _, err = self.cards(*args)
            self.assertEqual(code, 2, args)
            self.assertIn("usage: dapan-cli cards [--print] [--pdf FILE]", err)

    @unittest.skipUnless(private_cups.available(), "CUPS or cups-pdf is not installed")
    def test_every_card_is_printed_once_in_order(self):
        with tempfile.TemporaryDirectory(prefix="dapan-cups-") as root:
            cups = private_cups.PrivateCups(root)
            cups.start()
            try:
                code, out, err = self.cards("--print", env=cups.env())
                self.assertEqual(code, 0, err)
                self.assertIn(f"{COUNT} written, {COUNT} printed", out)
                self.assertNotIn("Excel OLE server not found", err)
                documents = cups.documents()
                # One job a batch of cards, every page one card.
                self.assertEqual(len(documents), 2)
                self.assertEqual([name for document in documents for name in names_in(document)], IN_ORDER)
            finally:
                cups.stop()

    @unittest.skipUnless(private_cups.available(), "CUPS or cups-pdf is not installed")
    def test_without_libreoffice_it_says_so_once_and_the_cards_stay(self):
        # A PATH with the print service's clients but no soffice.
        tools = os.path.join(self.dir, "tools")
        os.mkdir(tools)
        for tool in ("lp", "lpstat", "pdfunite"):
            os.symlink(shutil.which(tool), os.path.join(tools, tool))
        with tempfile.TemporaryDirectory(prefix="dapan-cups-") as root:
            cups = private_cups.PrivateCups(root)
            cups.start()
            try:
                code, out, err = self.cards("--print", env=dict(cups.env(), PATH=tools))
                self.assertEqual(code, 0, err)
                self.assertEqual(err.count("Excel OLE server not found"), 1)
                self.assertIn(f"{COUNT} written, 0 printed", out)
                self.assertEqual(self.written_cards(), COUNT)
                self.assertEqual(cups.documents(), [])
            finally:
                cups.stop()


if __name__ == "__main__":
    unittest.main()
