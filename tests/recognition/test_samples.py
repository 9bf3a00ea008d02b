"""Black-box samples: every sheet image in samples/ decodes exactly as its .expected file says
(extra decode arguments in NAME.args).

The measured geometry decode adds to each page is not part of what a page reads: an expected
line without "geometry" is compared with the line decode prints less that member, character for
character. An expected line with "geometry" holds how the sample was drawn (turn in degrees,
scale, where mark 1 went in analysis pixels); the measurement must come within a tolerance of it,
and "straight" says whether the page is read the way a straight page is."""
import json
import os
import unittest

from cli_support import run

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "samples")
TOLERANCE = {"skew": 0.1, "scale_x": 0.004, "scale_y": 0.004, "offset_x": 1.5, "offset_y": 1.5}


def dump(fields):
    return json.dumps(fields, ensure_ascii=False, separators=(", ", ": "))


def without_geometry(line):
    """The printed line less its last member "geometry", as printed."""
    cut = line.rfind(', "geometry": {')
    return line if cut < 0 else line[:cut] + "}"


class Samples(unittest.TestCase):
    def check_geometry(self, drawn, measured):
        self.assertIsNotNone(measured, "no geometry measured")
        for key, value in drawn.items():
            if key in TOLERANCE:
                self.assertAlmostEqual(measured[key], value, delta=TOLERANCE[key], msg=key)
            else:
                self.assertEqual(measured[key], value, key)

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
                    expected = f.read().splitlines()
                got = out.splitlines()
                self.assertEqual(len(got), len(expected))
                for got_line, expected_line in zip(got, expected):
                    page = json.loads(got_line)
                    drawn = json.loads(expected_line).pop("geometry", None)
                    measured = page.pop("geometry", None)
                    if drawn is not None:
                        self.check_geometry(drawn, measured)
                        expected_line = dump({k: v for k, v in json.loads(expected_line).items() if k != "geometry"})
                    self.assertEqual(without_geometry(got_line), expected_line)


if __name__ == "__main__":
    unittest.main()
