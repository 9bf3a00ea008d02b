"""dapan-cli read over rendered sheets, a PDF made by Pillow, a damaged image and a note file.
The table is read back with a small dBASE reader of its own, the images with Pillow."""
import json
import os
import re
import struct
import unittest

import openpyxl
from PIL import Image

from cli_support import CliTestCase, run

EXAM = "모의고사"
MARK_PROBLEM_28 = ("타이밍 마크 29개가 정상인데 28개로 인식함, 검정색 타이밍 마크 사이에 낙서가 있거나 "
                   "타이밍 박스 중간이 흰색으로 잘못 스캔되었는지 확인")


def sheet(suhom, hakgwa="05", ungsi="7", answers=None):
    if answers is None:
        answers = [[str(1 + (q + s) % 5) for q in range(20)] for s in range(3)]
    return {"HAKGWA": hakgwa, "HAK": "1", "SUHOM": suhom, "UNGSI": ungsi, "CHUL": "2", "SEX": "1",
            "DONG1": "1", "DONG2": "2", "answers": answers}


def read_dbf(path):
    """Records of a dBASE III table as dicts of trimmed texts (code page 949), deleted ones left out."""
    with open(path, "rb") as f:
        data = f.read()
    count, header_len, record_len = struct.unpack_from("<IHH", data, 4)
    fields, pos = [], 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode("ascii")
        fields.append((name, data[pos + 16]))
        pos += 32
    records = []
    for i in range(count):
        rec = data[header_len + i * record_len: header_len + (i + 1) * record_len]
        if rec[0:1] == b"*":
            continue
        values, off = {}, 1
        for name, width in fields:
            values[name] = rec[off:off + width].decode("cp949").rstrip(" ")
            off += width
        records.append(values)
    return records


class Read(CliTestCase):
    def setUp(self):
        super().setUp()
        # An answer key with one correct option for every question of the three subjects.
        record = struct.pack("<20i", *([1] * 20)) + struct.pack("<20i", *([500] * 20)) + bytes(40)
        self.write(EXAM + ".dap", record * 3 + bytes(200) * 10)
        book = openpyxl.Workbook()
        book.active.title = "학과"
        book.create_sheet("기준")
        roster = book.create_sheet("명단")
        for row in ((5, 1234567, "홍길동"), (5, "765 4321", "김철수"), (5, 1111111, "이영희")):
            roster.append(row)
        book.create_sheet("평어")
        book.create_sheet("이전성적")
        book.save(os.path.join(self.dir, "기초자료.xlsx"))

    def render(self, name, content, *options):
        self.write(name + ".json", json.dumps(content))
        out = os.path.join(self.dir, name)
        code, _, err = run("render", "--sheet", out + ".json", *options, out)
        self.assertEqual(code, 0, err)
        return out

    def read(self, *args):
        code, out, err = run("--dir", self.dir, "--exam", EXAM, "read", *args)
        return code, [json.loads(line) for line in out.splitlines()], err

    def test_folder_with_every_outcome(self):
        scans = os.path.join(self.dir, "scans")
        os.mkdir(scans)
        clean = self.render("clean.jpg", sheet("1234567"))
        os.rename(clean, os.path.join(scans, "01_clean.jpg"))
        double = sheet("7654321")
        double["answers"][0][6] = "24"
        os.rename(self.render("double.png", double), os.path.join(scans, "02_double.png"))
        with open(os.path.join(scans, "01_clean.jpg"), "rb") as f:
            head = f.read()[:5000]
        with open(os.path.join(scans, "03_cut.jpg"), "wb") as f:
            f.write(head)
        os.rename(self.render("rejected.png", sheet("1111111"), "--missing-mark", "5"),
                  os.path.join(scans, "04_rejected.png"))
        # Two pages in one PDF, 200 DPI: the clean sheet again (a duplicate), then a new one.
        again = Image.open(os.path.join(scans, "01_clean.jpg")).convert("RGB")
        other = Image.open(self.render("other.png", sheet("1111111"))).convert("RGB")
        again.save(os.path.join(scans, "05_two.pdf"), "PDF", save_all=True, append_images=[other],
                   resolution=200.0)

        code, lines, err = self.read("--department", "5", "--subjects", "7", scans)
        self.assertEqual(code, 0, err)
        got = [(os.path.basename(l["file"]), l["page"], l["outcome"], l["problems"]) for l in lines[:-1]]
        self.assertEqual(got[0][:3], ("01_clean.jpg", 1, "stored"))
        self.assertEqual(got[1], ("02_double.png", 1, "problems", ["1_7번(24)"]))
        self.assertEqual(got[2][:3], ("03_cut.jpg", 0, "unreadable"))
        self.assertEqual(got[3], ("04_rejected.png", 1, "rejected", [MARK_PROBLEM_28]))
        self.assertEqual(got[4], ("05_two.pdf", 1, "duplicate", ["이미 리딩 한 답안지입니다."]))
        self.assertEqual(got[5][:3], ("05_two.pdf", 2, "stored"))
        self.assertEqual(lines[0]["key"], "051234567")
        self.assertRegex(lines[0]["image"], r"^05_1234567_\d{4}_\d{7}$")
        self.assertEqual(lines[5]["key"], "051111111")
        self.assertEqual(lines[-1], {"summary": True, "pages": 6, "stored": 2, "rejected": 1, "problems": 1,
                                     "duplicate": 1, "unreadable": 1, "failed": 0, "stopped": False})

        records = read_dbf(os.path.join(self.dir, EXAM + ".dbf"))
        self.assertEqual([(r["HAKGWA"], r["SUHOM"], r["NAME"], r["UNGSI"]) for r in records],
                         [("05", "1234567", "홍길동", "7"), ("05", "1111111", "이영희", "7")])
        self.assertEqual(records[0]["OX1"], "".join("%02d" % (1 << ((q % 5))) for q in range(20)))
        folder = os.path.join(self.dir, EXAM + "_답안지")
        self.assertEqual(sorted(os.listdir(folder)), sorted(r["IMAGE1"] + ".jpg" for r in records))
        for r in records:
            with Image.open(os.path.join(folder, r["IMAGE1"] + ".jpg")) as im:
                self.assertEqual((im.format, im.size), ("JPEG", (800, 900)))

    def test_choices_from_the_sheet_itself_without_department_and_subjects(self):
        path = self.render("seven.png", sheet("2020001", hakgwa="07", ungsi="3"))
        code, lines, err = self.read("--no-roster-check", path)
        self.assertEqual(code, 0, err)
        self.assertEqual(lines[0]["outcome"], "stored", lines[0])
        self.assertEqual(lines[0]["key"], "072020001")
        # With the window's choices given, the same sheet has two problems.
        code, lines, err = self.read("--department", "5", "--subjects", "7", path)
        self.assertEqual(lines[0]["problems"], ["등록된 학과 학번이 아닙니다."])
        code, lines, err = self.read("--no-roster-check", "--department", "5", "--subjects", "7", path)
        self.assertEqual(lines[0]["problems"], ["학과코드틀림", "응시과목틀림"])

    def test_missing_roster_is_said_once(self):
        path = self.render("clean.png", sheet("1234567"))
        os.remove(os.path.join(self.dir, "기초자료.xlsx"))
        code, lines, err = self.read(path)
        self.assertEqual(code, 0, err)
        self.assertEqual(lines[0]["problems"], ["등록된 학과 학번이 아닙니다."])
        self.assertEqual(err.count("명단이 없어"), 1, err)
        _, lines, err = self.read("--no-roster-check", path)
        self.assertEqual(lines[0]["outcome"], "stored")
        self.assertEqual(err, "")

    def test_damaged_roster_workbook_is_said_once(self):
        path = self.render("clean.png", sheet("1234567"))
        workbook = os.path.join(self.dir, "기초자료.xlsx")
        with open(workbook, "rb") as f:
            whole = f.read()
        with open(workbook, "wb") as f:
            f.write(whole[: len(whole) // 2])  # a copy that did not finish
        code, lines, err = self.read(path)
        self.assertEqual(code, 0, err)
        self.assertEqual(err.count("기초자료.xlsx 파일을 읽을 수 없습니다"), 1, err)
        self.assertEqual(lines[0]["problems"], ["등록된 학과 학번이 아닙니다."])

    def test_blank_and_multi_checks_can_be_turned_off(self):
        content = sheet("1234567")
        content["answers"][1][2] = ""
        content["answers"][2][0] = "13"
        path = self.render("blank.png", content)
        _, lines, _ = self.read(path)
        self.assertEqual(lines[0]["problems"], ["2_3번()", "3_1번(13)"])
        _, lines, _ = self.read("--no-blank-check", path)
        self.assertEqual(lines[0]["problems"], ["3_1번(13)"])
        _, lines, _ = self.read("--no-blank-check", "--no-multi-check", path)
        self.assertEqual(lines[0]["outcome"], "stored")

    def test_doubtful_answers_unless_turned_off(self):
        # Small ticks on the answers of 국어 5 (option 5: mark 11, row 14) and 수학 9 (option 1:
        # mark 5, row 22): read as marks, but the operator should look at them.
        path = self.render("ticks.png", sheet("1234567"), "--faint", "partial:11:14:0.1", "--faint", "partial:5:22:0.1")
        _, lines, _ = self.read(path)
        self.assertEqual((lines[0]["outcome"], lines[0]["problems"]), ("problems", ["1_5번(?)", "3_9번(?)"]))
        _, lines, _ = self.read("--subjects", "2", "--no-roster-check", path)  # neither subject ticked
        self.assertEqual(lines[0]["problems"], ["응시과목틀림"])
        _, lines, _ = self.read("--no-doubt-check", path)
        self.assertEqual(lines[0]["outcome"], "stored", lines[0])
        records = read_dbf(os.path.join(self.dir, EXAM + ".dbf"))
        self.assertEqual([r["OX1"][8:10] for r in records], ["16"], "the tick on 국어 5 is stored as option 5")
        _, out, _ = run("--help")
        self.assertIn("--no-doubt-check", out)

    def test_refusals(self):
        code, _, err = run("--dir", self.dir, "--exam", EXAM, "read", "--subjects", "9", "x.png")
        self.assertEqual(code, 2)
        self.assertIn("--subjects", err)
        code, _, err = run("--dir", self.dir, "--exam", EXAM, "read")
        self.assertEqual(code, 2)
        code, _, err = run("--dir", self.dir, "--exam", "없는시험", "read", "x.png")
        self.assertEqual(code, 1)
        self.assertIn("정답을 먼저 입력하세요", err)
        code, out, _ = run("--help")
        self.assertIn("--no-roster-check", out)

    def test_unwritable_table_stops_the_run(self):
        path = self.render("clean.png", sheet("1234567"))
        self.write(EXAM + ".dbf", "x" * 600)  # a damaged table
        code, lines, err = self.read(path, path)
        self.assertEqual(code, 1)
        self.assertEqual(lines[0]["outcome"], "failed")
        self.assertTrue(lines[-1]["stopped"])
        self.assertEqual(lines[-1]["pages"], 1, "the run stops at the first sheet")
        self.assertIn("파일을 열 수 없습니다", err)
        self.assertEqual(os.listdir(os.path.join(self.dir, EXAM + "_답안지")), [])


if __name__ == "__main__":
    unittest.main()
