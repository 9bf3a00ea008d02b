"""dapan-cli table dump, table check and recover, run as a user would."""
import os
import shutil
import subprocess
import unittest

from cli_support import CLI, CliTestCase, run

FIXTURES = os.environ["DAPAN_FIXTURES"]
WIDTHS = [2, 2, 10, 1, 1, 1, 1, 1, 1, 40, 40, 40, 50, 20, 6, 6, 6]


def run_bytes(*args):
    done = subprocess.run([CLI, *args], capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def stored_lines(name):
    """The reference dump as the table holds it: fields cut to their widths, blanks trimmed."""
    with open(os.path.join(FIXTURES, name + ".txt"), "rb") as f:
        lines = f.read().split(b"\r\n")
    out = []
    for line in lines:
        if not line:
            continue
        tokens = (line.split(b"^") + [b""] * 17)[:17]
        out.append(b"".join(t[:w].rstrip(b" ") + b"^" for t, w in zip(tokens, WIDTHS)))
    return out


class TableCommands(CliTestCase):
    def copy(self, engine, name, as_name=None):
        for ext in (".dbf", ".cdx"):
            target = os.path.join(self.dir, (as_name or name) + ext)
            shutil.copyfile(os.path.join(FIXTURES, engine, name + ext), target)
            os.chmod(target, 0o644)
        return os.path.join(self.dir, (as_name or name) + ".dbf")

    def test_dump_gives_the_lines_in_stored_order(self):
        for engine in ("engine-a", "engine-b"):
            code, out, _ = run_bytes("table", "dump", self.copy(engine, "sheets250"))
            self.assertEqual(code, 0)
            self.assertEqual(out.split(b"\r\n")[:-1], stored_lines("sheets250"), engine)
            self.assertTrue(out.endswith(b"\r\n"))

    def test_check_agrees_with_both_engines_and_changes_nothing(self):
        for engine in ("engine-a", "engine-b"):
            for name, records in (("sheets250", 250), ("edge", 14), ("blankdup", 6)):
                table = self.copy(engine, name)
                index = table[:-4] + ".cdx"
                before = [open(p, "rb").read() for p in (table, index)]
                code, out, _ = run("table", "check", table)
                self.assertEqual((code, out), (0, "%d records, 0 problems\n" % records), (engine, name))
                self.assertEqual([open(p, "rb").read() for p in (table, index)], before, (engine, name))
                code, dumped, _ = run_bytes("table", "dump", table)
                self.assertEqual(dumped.split(b"\r\n")[:-1], stored_lines(name), (engine, name))

    def test_check_passes_on_good_tables_and_fails_on_a_bad_index(self):
        table = self.copy("engine-b", "blankdup")
        code, out, _ = run("table", "check", table)
        self.assertEqual((code, out), (0, "6 records, 0 problems\n"))
        with open(os.path.join(self.dir, "blankdup.cdx"), "r+b") as f:
            f.seek(0x1000 + 24)  # first entry of a leaf: another record number
            f.write(b"\x03")
        code, out, _ = run("table", "check", table)
        self.assertEqual(code, 1)
        self.assertIn("problem:", out)

    def test_check_of_a_missing_table_fails(self):
        code, out, _ = run("table", "check", os.path.join(self.dir, "none.dbf"))
        self.assertEqual(code, 1)
        self.assertIn("cannot open", out)

    def test_recover_rebuilds_the_exam_table(self):
        table = self.copy("engine-b", "sheets250", "중간고사")
        _, before, _ = run_bytes("table", "dump", table)
        code, out, _ = run("--dir", self.dir, "--exam", "중간고사", "recover")
        self.assertEqual(code, 0)
        self.assertEqual(out, "250건 Text 변환완료\n복구작업을 시작합니다.\n250건 복구 완료\n")
        with open(os.path.join(self.dir, "Temp.txt"), "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(run_bytes("table", "dump", table)[1], before)
        self.assertEqual(run("--dir", self.dir, "--exam", "중간고사", "table", "check")[0], 0)
        with open(table, "rb") as f:
            header = f.read(32)
        self.assertEqual((header[0], header[8] | header[9] << 8, header[28]), (3, 577, 1))

    def test_recover_without_a_table_reports_and_fails(self):
        code, _, err = run("--dir", self.dir, "--exam", "없음", "recover")
        self.assertEqual(code, 1)
        self.assertIn("파일을 열 수 없습니다", err)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "없음.cdx")))

    def test_usage_errors(self):
        for args in (["table"], ["table", "nonsense"], ["table", "dump", "a", "b"], ["recover", "x"]):
            self.assertEqual(run("--dir", self.dir, *args)[0], 2, args)


if __name__ == "__main__":
    unittest.main()
