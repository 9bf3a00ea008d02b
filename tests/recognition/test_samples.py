"""Black-box samples: every sheet image in samples/ decodes exactly as its .expected file says
(extra decode arguments in NAME.args)."""
import os
import unittest

from cli_support import run

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "samples")


class Samples(unittest.TestCase):
    def test_every_sample_decodes_as_expected(self):
        names = sorted(n[: -len(".expected")] for n in os.listdir(SAMPLES) if n.endswith(".expected"))
        self.assertGreaterEqual(len(names), 10)
        for name in names:
            with self.subTest(sample=name):
                args_file = os.path.join(SAMPLES, name + ".args")
                args = open(args_file, encoding="utf-8").read().split() if os.path.exists(args_file) else []
                code, out, err = run("decode", *args, name, cwd=SAMPLES)
                self.assertEqual(code, 0, err)
                with open(os.path.join(SAMPLES, name + ".expected"), encoding="utf-8") as f:
                    self.assertEqual(out, f.read())


if __name__ == "__main__":
    unittest.main()
