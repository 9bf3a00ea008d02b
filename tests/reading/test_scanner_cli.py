"""dapan-cli scanners and read --scanner with SANE's own test scanner in a private configuration:
the scanner's pages carry no timing marks, so every sheet of its feeder is rejected."""
import json
import os
import struct
import tempfile
import unittest

from cli_support import CliTestCase, run

EXAM = "모의고사"


class Scanner(CliTestCase):
    @classmethod
    def setUpClass(cls):
        cls._sane = tempfile.TemporaryDirectory(prefix="dapan-sane-")
        os.environ["SANE_CONFIG_DIR"] = cls._sane.name

    @classmethod
    def tearDownClass(cls):
        cls._sane.cleanup()

    def configure(self, dll, test_conf=""):
        with open(os.path.join(self._sane.name, "dll.conf"), "w") as f:
            f.write(dll)
        with open(os.path.join(self._sane.name, "test.conf"), "w") as f:
            f.write("number_of_devices 1\nbr_x 80.0\nbr_y 100.0\n" + test_conf)

    def setUp(self):
        super().setUp()
        self.configure("test\n")
        record = struct.pack("<20i", *([1] * 20)) + struct.pack("<20i", *([500] * 20)) + bytes(40)
        self.write(EXAM + ".dap", record * 3 + bytes(200) * 10)
        # The options the reading window remembered: small grey pages from the feeder.
        self.write("dapan.ini", "[CONFIG]\nsource_Resolution=25\nsource_Mode=Gray\nsource_Feeder=1\n")

    def read(self, *args):
        code, out, err = run("--dir", self.dir, "--exam", EXAM, "read", "--no-roster-check", *args)
        return code, [json.loads(line) for line in out.splitlines()], err

    def test_scanners_lists_the_test_scanner_then_the_files(self):
        code, out, err = run("scanners")
        self.assertEqual(code, 0, err)
        lines = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([(l["name"], l["kind"]) for l in lines],
                         [("Noname frontend-tester", "scanner"), ("이미지 파일", "files")])
        self.assertEqual((lines[0]["manufacturer"], lines[0]["family"], lines[0]["device"]),
                         ("Noname", "virtual device", "test:0"))

        self.configure("")
        code, out, _ = run("scanners")
        self.assertEqual((code, [json.loads(line)["name"] for line in out.splitlines()]), (0, ["이미지 파일"]))

    def test_read_rejects_every_sheet_of_the_feeder(self):
        code, lines, err = self.read("--scanner", "Noname frontend-tester")
        self.assertEqual(code, 0, err)
        self.assertEqual([(l["page"], l["outcome"]) for l in lines[:-1]], [(n, "rejected") for n in range(1, 11)])
        self.assertEqual(lines[-1]["pages"], 10)
        self.assertEqual(lines[-1]["rejected"], 10)
        self.assertEqual(lines[-1]["stored"], 0)

    # A scanner failing mid-page (the test backend's read-status-code) is left out: the backend
    # cancels its reader thread asynchronously and now and then leaves the allocator locked.
    def test_read_from_a_missing_scanner(self):
        code, _, err = self.read("--scanner", "Old Scanner 3000")
        self.assertEqual(code, 1)
        self.assertIn("no scanner named Old Scanner 3000", err)
        code, _, err = self.read("--scanner", "Noname frontend-tester", "scans")
        self.assertEqual(code, 2)
        self.assertIn("--scanner reads no files", err)


if __name__ == "__main__":
    unittest.main()
