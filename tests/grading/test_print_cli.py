"""Printing report cards for real: dapan-cli cards --print against a CUPS daemon of the test's own
with a PDF printer; without a print service, the message path."""
import os
import pwd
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
NAMES = ["가나다", "라마바"]


class PrintCards(CliTestCase):
    def setUp(self):
        super().setUp()
        exam_files.write_key(os.path.join(self.dir, "1.dap"), KEY)
        sheets = [{"HAKGWA": "01", "HAK": "1", "SUHOM": f"20190000{i}", "UNGSI": "7", "CHUL": "1", "SEX": "1",
                   "CITY": "1", "OX1": answers(range(1, 15)), "OX2": "", "OX3": "", "NAME": name, "IMAGE1": "x"}
                  for i, name in enumerate(NAMES)]
        exam_files.write_table(os.path.join(self.dir, "1.dbf"), sheets)
        exam_files.write_base_data(os.path.join(self.dir, "기초자료.xlsx"), [(1, "국어국문학과", 1)], 60, [])
        exam_files.copy_report_card_template(self.dir)
        self.write("dapan.ini", "[CONFIG]\nmenu_Edit1=1\nmenu_combo2=0\n")

    def cards(self, env):
        done = subprocess.run([CLI, "--dir", self.dir, "cards", "--print"], env=env, capture_output=True, timeout=600)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def test_without_a_print_service_each_card_says_so(self):
        env = dict(os.environ, CUPS_SERVER=os.path.join(self.dir, "no-such-socket"))
        code, out, err = self.cards(env)
        self.assertEqual(code, 0, err)
        self.assertEqual(err.count("Excel OLE server not found"), 2)
        self.assertIn("2 written, 0 printed", out)

    @unittest.skipUnless(private_cups.available(), "CUPS or cups-pdf is not installed")
    def test_each_card_is_one_job_of_one_page(self):
        pdf_out = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")
        before = set(os.listdir(pdf_out)) if os.path.isdir(pdf_out) else set()
        with tempfile.TemporaryDirectory(prefix="dapan-cups-") as root:
            cups = private_cups.PrivateCups(root)
            cups.start()
            try:
                code, out, err = self.cards(cups.env())
                self.assertEqual(code, 0, err)
                self.assertIn("2 written, 2 printed", out)
                self.assertTrue(cups.wait_idle(), "jobs still pending")
                documents = cups.documents()
                self.assertEqual(len(documents), 2)
                for document, name in zip(documents, NAMES):
                    text = subprocess.run(["pdftotext", document, "-"], capture_output=True).stdout.decode("utf-8")
                    self.assertIn(name, text)
                new = sorted(set(os.listdir(pdf_out)) - before)
                self.assertEqual(len(new), 2, new)
                for name in new:
                    info = subprocess.run(["pdfinfo", os.path.join(pdf_out, name)], capture_output=True).stdout
                    self.assertRegex(info.decode("utf-8"), r"Pages:\s+1\n")
            finally:
                cups.stop()
                for name in set(os.listdir(pdf_out)) - before if os.path.isdir(pdf_out) else []:
                    os.remove(os.path.join(pdf_out, name))


if __name__ == "__main__":
    unittest.main()
