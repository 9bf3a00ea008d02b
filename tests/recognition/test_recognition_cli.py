"""dapan-cli render and decode, with Pillow as the independent reader and writer of images."""
import json
import os
import unittest

from PIL import Image

from cli_support import CliTestCase, run

MARK_PROBLEM_28 = ("타이밍 마크 29개가 정상인데 28개로 인식함, 검정색 타이밍 마크 사이에 낙서가 있거나 "
                   "타이밍 박스 중간이 흰색으로 잘못 스캔되었는지 확인")


def lines(text):
    """The pages of decode or render output; decode's measured geometry is left out (it is
    checked on its own below), so what was read compares with what was drawn."""
    pages = [json.loads(line) for line in text.splitlines()]
    for page in pages:
        page.pop("geometry", None)
    return pages


def geometry(text):
    return [json.loads(line).get("geometry") for line in text.splitlines()]


class Render(CliTestCase):
    def test_renders_images_that_other_readers_open(self):
        png, jpg = os.path.join(self.dir, "a.png"), os.path.join(self.dir, "b.jpg")
        code, out, err = run("render", "--seed", "3", png, jpg)
        self.assertEqual(code, 0, err)
        truths = lines(out)
        self.assertEqual([t["file"] for t in truths], [png, jpg])
        for path, fmt in ((png, "PNG"), (jpg, "JPEG")):
            with Image.open(path) as im:
                self.assertEqual((im.format, im.size, im.mode), (fmt, (1600, 1800), "RGB"))
        # Consecutive outputs use consecutive seeds: different examinees.
        self.assertNotEqual(truths[0]["SUHOM"], truths[1]["SUHOM"])

    def test_quality_sets_the_jpeg_size(self):
        small, large = os.path.join(self.dir, "s.jpg"), os.path.join(self.dir, "l.jpg")
        run("render", "--quality", "20", small)
        run("render", "--quality", "95", large)
        self.assertLess(os.path.getsize(small), os.path.getsize(large))

    def test_description_file(self):
        sheet = {"HAKGWA": "05", "HAK": "1", "SUHOM": "1234567", "UNGSI": "3", "CHUL": "2", "SEX": "*",
                 "DONG1": "1", "DONG2": " ",
                 "answers": [["31"] + [""] * 19, ["2"] * 20, ["12345"] * 20],
                 "options": {"rotation": 0.25, "noise": 10, "partial": 0.5}}
        self.write("sheet.json", json.dumps(sheet))
        out_png = os.path.join(self.dir, "s.png")
        code, out, err = run("render", "--sheet", os.path.join(self.dir, "sheet.json"), out_png)
        self.assertEqual(code, 0, err)
        truth = lines(out)[0]
        self.assertEqual(truth["answers"][0][0], "13", "answers in ascending order")
        self.assertEqual(truth["OX1"][:4], "0500")
        self.assertEqual(truth["SEX"], "*")
        code, decoded, _ = run("decode", out_png)
        self.assertEqual(lines(decoded), lines(out))

    def test_scale_and_shift_in_millimetres(self):
        plain, scaled, shifted = (os.path.join(self.dir, n) for n in ("p.png", "s.png", "m.png"))
        run("render", "--seed", "4", plain)
        code, _, err = run("render", "--seed", "4", "--scale", "1.03", scaled)
        self.assertEqual(code, 0, err)
        run("render", "--seed", "4", "--shift-x", "5", "--shift-y", "-2", shifted)
        with Image.open(plain) as p, Image.open(scaled) as s, Image.open(shifted) as m:
            # A scan at 206 DPI of the same paper: the image grows with the page.
            self.assertEqual(s.size, (1648, 1854))
            self.assertEqual(m.size, p.size)
            # The rightmost timing mark's left edge on row 48: 1500 at 200 DPI, 1545 scaled,
            # 39 pixels (5 mm) further right when shifted (the mark is 28 rows tall, so the
            # 16-pixel shift up keeps row 48 inside it).
            def left_edge(image, row, start):  # start: between marks 2 and 1
                grey = image.convert("L")
                return next(x for x in range(start, grey.width) if grey.getpixel((x, row)) < 128)
            self.assertEqual(left_edge(p, 48, 1475), 1500)
            self.assertIn(left_edge(s, 50, 1520), (1545, 1546))
            self.assertIn(left_edge(m, 40, 1520), (1539, 1540))

    def test_bad_arguments(self):
        self.write("bad.json", "{not json")
        self.write("bad_field.json", json.dumps({"HAKGWA": "5"}))
        png = os.path.join(self.dir, "x.png")
        for args in (["--sheet", os.path.join(self.dir, "bad.json"), png],
                     ["--sheet", os.path.join(self.dir, "bad_field.json"), png],
                     ["--sheet", os.path.join(self.dir, "none.json"), png],
                     ["--rotation", "abc", png], ["--ink", "green", png], ["--missing-mark", "30", png],
                     ["--scale", "0.3", png], ["--scale", "x", png], ["--shift-x", "100", png], ["--shift-y", png],
                     ["--seed", "1"], [os.path.join(self.dir, "x.gif")], ["--frobnicate", "1", png]):
            with self.subTest(args=args):
                code, _, err = run("render", *args)
                self.assertEqual(code, 2)
                self.assertIn("usage", err)
        code, _, err = run("render", os.path.join(self.dir, "missing", "x.png"))
        self.assertEqual(code, 1)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "missing")))


class Decode(CliTestCase):
    def render(self, name, *args):
        path = os.path.join(self.dir, name)
        code, out, err = run("render", *args, path)
        self.assertEqual(code, 0, err)
        return path, out

    def test_unreadable_files_are_reported_and_the_rest_goes_on(self):
        good, truth = self.render("good.png", "--seed", "5")
        broken = self.write("broken.jpg", b"\xff\xd8\xff\xe0 truncated")
        text = self.write("notes.png", "not an image")
        missing = os.path.join(self.dir, "missing.png")
        code, out, _ = run("decode", broken, good, text, missing)
        self.assertEqual(code, 0)
        results = lines(out)
        self.assertEqual(len(results), 4)
        self.assertEqual(results[0]["file"], broken)
        self.assertIn("JPEG", results[0]["error"])
        self.assertEqual(results[1], lines(truth)[0])
        self.assertIn("error", results[2])
        self.assertIn("error", results[3])

    def test_rejected_pages_print_only_the_count_and_problem(self):
        path, truth = self.render("m.png", "--missing-mark", "3")
        code, out, _ = run("decode", path)
        self.assertEqual(code, 0)
        self.assertEqual(lines(out), [{"file": path, "page": 1, "marks": 28, "problems": [MARK_PROBLEM_28]}])
        self.assertEqual(out, truth)

    def test_argument_errors(self):
        path, _ = self.render("a.png")
        for args in ([], ["--sensitivity", "10", path], ["--sensitivity", "x", path], ["--pitch", "abc", path],
                     ["--min-dark", "1.5", path], ["--start"], ["--colour", "1", path]):
            with self.subTest(args=args):
                code, out, err = run("decode", *args)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")
                self.assertIn("usage", err)

    def test_settings_file_and_options_choose_the_sensitivity(self):
        path, truth = self.render("blue.png", "--ink", "blue", "--seed", "8")
        expected = lines(truth)[0]
        default = lines(run("--dir", self.dir, "decode", path)[1])[0]
        self.assertEqual(default["SUHOM"], "", "blue ink is light at the default sensitivity")
        self.assertEqual(lines(run("--dir", self.dir, "decode", "--sensitivity", "9", path)[1])[0], expected)
        self.write("dapan.ini", "[CONFIG]\r\nimcard_SendsorCombo=9\r\n")
        self.assertEqual(lines(run("--dir", self.dir, "decode", path)[1])[0], expected)
        # The window's other fields: a minimum count nobody reaches leaves every cell blank.
        blank = lines(run("--dir", self.dir, "decode", "--min-dark", "500", path)[1])[0]
        self.assertEqual(blank["answers"], [[""] * 20] * 3)

    def test_geometry_options_move_the_cells(self):
        path, truth = self.render("g.png", "--seed", "9")
        moved = lines(run("decode", "--start", "-10", path)[1])[0]
        self.assertNotEqual(moved["answers"], lines(truth)[0]["answers"])
        self.assertEqual(lines(run("decode", "--pitch", "18.01", "--start", "26", "--add-width", "3",
                                   "--add-height", "1", path)[1]), lines(truth))

    def test_geometry_of_each_page(self):
        straight, _ = self.render("straight.png", "--seed", "13")
        turned, truth = self.render("turned.png", "--seed", "13", "--rotation", "-1.2", "--scale", "0.98")
        far, _ = self.render("far.png", "--seed", "13", "--rotation", "2.7")
        missing, _ = self.render("missing.png", "--missing-mark", "5")
        code, out, _ = run("decode", straight, turned, far, missing)
        self.assertEqual(code, 0)
        g = geometry(out)
        self.assertEqual(set(g[0]), {"skew", "scale_x", "scale_y", "offset_x", "offset_y", "straight"})
        self.assertTrue(g[0]["straight"])
        self.assertLess(abs(g[0]["skew"]), 0.05)
        self.assertAlmostEqual(g[0]["scale_x"], 1, delta=0.002)
        self.assertFalse(g[1]["straight"])
        self.assertAlmostEqual(g[1]["skew"], -1.2, delta=0.05)
        self.assertAlmostEqual(g[1]["scale_x"], 0.98, delta=0.003)
        self.assertEqual(lines(out)[1], lines(truth)[0], "the turned page reads exactly")
        # Turned beyond what is read: rejected with the turn, never read.
        self.assertAlmostEqual(g[2]["skew"], 2.7, delta=0.05)
        self.assertEqual(lines(out)[2], {"file": far, "page": 1, "marks": 29,
                                         "problems": ["기울어짐 2.7° (2.5°까지 읽음, 용지를 바로 놓고 다시 스캔)"]})
        # Without a row of 29 marks there is nothing to measure.
        self.assertIsNone(g[3])

    def test_other_formats_and_depths_written_by_pillow(self):
        path, truth = self.render("s.png", "--seed", "12")
        expected = lines(truth)[0]
        with Image.open(path) as im:
            variants = {
                "grey.jpg": (im.convert("L"), {"quality": 85}),
                "progressive.jpg": (im.convert("RGB"), {"quality": 85, "progressive": True}),
                "colour.bmp": (im, {}),
                "palette.bmp": (im.convert("L").convert("P"), {}),
                "grey16.png": (im.convert("L").convert("I").point(lambda v: v * 257), {}),
                "lzw.tif": (im, {"compression": "tiff_lzw"}),
                "fax.tif": (im.convert("L").point(lambda v: 255 if v >= 150 else 0).convert("1"),
                            {"compression": "group3"}),
            }
            for name, (image, options) in variants.items():
                image.save(os.path.join(self.dir, name), **options)
        for name in variants:
            with self.subTest(variant=name):
                code, out, _ = run("decode", os.path.join(self.dir, name))
                self.assertEqual(code, 0)
                got = lines(out)[0]
                self.assertNotIn("error", got)
                for key in ("HAKGWA", "HAK", "SUHOM", "UNGSI", "answers", "OX1", "OX2", "OX3"):
                    self.assertEqual(got[key], expected[key], key)

    def test_multi_page_tiff_gives_one_line_per_page(self):
        first, _ = self.render("1.png", "--seed", "20")
        second, _ = self.render("2.png", "--seed", "21", "--upside-down")
        pages = [Image.open(first).convert("L"), Image.open(second).convert("L")]
        tif = os.path.join(self.dir, "both.tif")
        pages[0].save(tif, compression="tiff_deflate", save_all=True, append_images=pages[1:])
        results = lines(run("decode", tif)[1])
        self.assertEqual([(r["file"], r["page"], r["marks"]) for r in results], [(tif, 1, 29), (tif, 2, 0)])
        # Cut inside the second page: the first page is still read, then the file's error.
        with open(tif, "rb") as f:
            data = f.read()
        cut = self.write("cut.tif", data[: len(data) * 3 // 4])
        code, out, _ = run("decode", cut, first)
        self.assertEqual(code, 0)
        results = lines(out)
        self.assertEqual([(r["file"], r.get("page"), "error" in r) for r in results],
                         [(cut, 1, False), (cut, None, True), (first, 1, False)])


if __name__ == "__main__":
    unittest.main()
