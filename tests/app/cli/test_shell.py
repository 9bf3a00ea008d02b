"""dapan-cli's own options and the workspace command."""
import os
import unittest

from cli_support import CliTestCase, run


class ShellCommands(CliTestCase):
    def test_help_lists_the_commands(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        self.assertIn("workspace", out)

    def test_every_command_answers_help_with_its_usage(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        listing = out.split("commands:\n", 1)[1]
        # Each command's usage line is indented by two blanks, its summary by six.
        names = sorted({line.split()[0] for line in listing.splitlines()
                        if line.startswith("  ") and not line.startswith("   ")})
        self.assertGreaterEqual(len(names), 10, names)
        for name in names:
            for asked in (["--help"], ["-h"], ["--sensitivity", "3", "--help"]):
                with self.subTest(command=name, words=asked):
                    code, out, err = run("--dir", self.dir, name, *asked)
                    self.assertEqual(code, 0, err)
                    self.assertTrue(out.startswith("usage: dapan-cli " + name), out)
                    self.assertEqual(err, "")
        # Asking for help touches nothing: no settings file, no exam folders, no demo.
        self.assertEqual(os.listdir(self.dir), [])

    def test_help_after_the_end_of_options_is_a_file_name(self):
        _, out, _ = run("--dir", self.dir, "decode", "--", "--help")
        self.assertFalse(out.startswith("usage:"))
        self.assertIn('"file": "--help"', out)

    def test_no_or_unknown_command_is_a_usage_error(self):
        self.assertEqual(run()[0], 2)
        code, _, err = run("--dir", self.dir, "nonsense")
        self.assertEqual(code, 2)
        self.assertIn("unknown command", err)

    def test_exam_name_comes_from_the_settings_file(self):
        self.write("dapan.ini", "[CONFIG]\r\nmenu_Edit1=중간고사\r\nmenu_combo2=1\r\n")
        self.write("중간고사.dap", "x")
        code, out, _ = run("--dir", self.dir, "workspace")
        self.assertEqual(code, 0)
        self.assertIn("exam name: 중간고사", out)
        self.assertIn("exam round: 1", out)
        self.assertIn("중간고사.dap\n", out)
        self.assertIn("중간고사.dbf (none)", out)

    def test_exam_option_overrides_and_is_checked(self):
        code, out, _ = run("--dir", self.dir, "--exam", "기말", "workspace")
        self.assertEqual(code, 0)
        self.assertIn("exam name: 기말", out)
        code, _, err = run("--dir", self.dir, "--exam", "../x", "workspace")
        self.assertEqual(code, 2)
        self.assertIn("쓸 수 없는 이름", err)

    def test_default_directory_is_the_current_one(self):
        code, out, _ = run("workspace", cwd=self.dir)
        self.assertEqual(code, 0)
        self.assertIn("exam name: 1", out)


if __name__ == "__main__":
    unittest.main()
