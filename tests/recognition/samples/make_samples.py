#!/usr/bin/python3
"""Makes the black-box sample sheets in this folder with `dapan-cli render` and writes the
expected `dapan-cli decode` output beside each (NAME.expected; extra decode arguments in
NAME.args). Run by hand after changing the renderer:

    DAPAN_CLI=build/dapan-cli tests/recognition/samples/make_samples.py [--all | NAME...]

Only samples whose image is not in the folder yet are made, so that the images the folder holds
stay as they are; --all makes every one again, names given make only those again.

PNG samples are reduced to a small palette and fax pages to one bit (Pillow) so that the folder
stays small; every sample is decoded once more at the end and must match its expected file.

Turned, rescaled and shifted pages (PLACED) expect besides their fields the geometry they were
drawn with, worked out here from the drawing: turn, scale, and where the bottom middle of mark 1
went; a page turned too far expects the rejection with the turn instead of its fields.

Sheets with faint marks (render --faint) cannot say in advance which way a faint cell is read:
their expected file is what decode reads from the stored image, once it has been checked against
the render's truth: exactly the faint cells are doubtful, and every field and answer without a
faint cell is read as drawn."""
import json
import math
import os
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CLI = os.environ.get("DAPAN_CLI", "dapan-cli")

BLANK = {"HAKGWA": "  ", "HAK": " ", "SUHOM": "", "UNGSI": "0", "CHUL": " ", "SEX": " ",
         "DONG1": " ", "DONG2": " ", "answers": [[""] * 20] * 3}

# name, render arguments, sheet description (None: random from the seed), decode arguments
SAMPLES = [
    ("clean.png", ["--seed", "101"], None, []),
    ("light_pencil_turned_left.png", ["--seed", "102", "--darkness", "0.55", "--rotation", "0.3"], None, []),
    ("partial_fills_turned_right.png",
     ["--seed", "103", "--partial", "0.6", "--rotation", "-0.3", "--shift", "8,-5"], None, []),
    ("noise_grey_low_quality.jpg", ["--seed", "104", "--noise", "6"], None, []),
    ("smudges_blur.png", ["--seed", "105", "--smudges", "12", "--blur", "1"], None, []),
    ("blue_ink_highest_sensitivity.png", ["--seed", "106", "--ink", "blue", "--rotation", "0.15"], None,
     ["--sensitivity", "9"]),
    ("blank.png", ["--seed", "107"], BLANK, []),
    ("mark_missing_28.png", ["--seed", "108", "--missing-mark", "12"], BLANK, []),
    ("mark_extra_30.png", ["--seed", "109", "--extra-mark"], BLANK, []),
    ("upside_down.png", ["--seed", "110", "--upside-down"], BLANK, []),
]
# Pages as feeders, scanners and copiers deliver them: name, rotation (degrees, counter-clockwise),
# scale, shift right and down in millimetres, extra render arguments, expected problem (None: read).
PLACED = [
    ("turned_1_left.png", 1, 1, 0, 0, ["--seed", "121"], None),
    ("turned_1_right.png", -1, 1, 0, 0, ["--seed", "122", "--darkness", "0.7"], None),
    ("turned_2_left.png", 2, 1, 0, 0, ["--seed", "123"], None),
    ("turned_2_right.png", -2, 1, 0, 0, ["--seed", "124", "--partial", "0.4"], None),
    ("scaled_0.97.png", 0, 0.97, 0, 0, ["--seed", "125"], None),
    ("scaled_1.03.png", 0, 1.03, 0, 0, ["--seed", "126"], None),
    ("shifted_5mm_left.png", 0, 1, -5, 0, ["--seed", "127"], None),
    ("shifted_5mm_right.png", 0, 1, 5, 0, ["--seed", "128"], None),
    ("shifted_5mm_down.png", 0, 1, 0, 5, ["--seed", "129"], None),
    ("turned_2_scaled_1.03_shifted_down.png", 2, 1.03, 0, 5, ["--seed", "130"], None),
    ("turned_right_scaled_0.97_shifted_right_up.png", -1.5, 0.97, 5, -2, ["--seed", "131", "--smudges", "6"], None),
    ("turned_1.2_scaled_0.98_noise_grey.jpg", 1.2, 0.98, 3, 2, ["--seed", "132", "--noise", "6"], None),
    ("turned_3_rejected.png", -3, 1, 0, 0, ["--seed", "133"], "기울어짐 3.0° (2.5°까지 읽음, 용지를 바로 놓고 다시 스캔)"),
]
DPI = 200  # the renderer's sheet; the analysis image is half of it


def drawn_geometry(rotation, scale, shift_x_mm, shift_y_mm):
    """Where the renderer puts the bottom middle of mark 1 (sheet pixels (1510, 62), the sheet
    1600 x 1800) after turning about the centre, shifting and scaling, against where a straight
    sheet has it in the analysis image (45 columns from the right edge, last row 30)."""
    a = math.radians(rotation)
    dx, dy = 1510 - 800, 62 - 900
    x = (math.cos(a) * dx + math.sin(a) * dy + 800 + shift_x_mm / 25.4 * DPI) * scale
    y = (-math.sin(a) * dx + math.cos(a) * dy + 900 + shift_y_mm / 25.4 * DPI) * scale
    width = round(1600 * scale) // 2
    # Read as a straight page when also its marks stay inside the timing strip's columns and rows.
    straight = (abs(rotation) < 0.3 and abs(scale - 1) < 0.004 and -2.5 <= shift_x_mm <= 7
                and -2 <= shift_y_mm <= 3)
    return {"skew": rotation, "scale_x": scale, "scale_y": scale, "offset_x": round(x / 2 - (width - 45), 1),
            "offset_y": round(y / 2 - 1 - 30, 1), "straight": straight}


# Faint marks on chosen answer cells: option o of question q of subject s is mark 21 - 5s - o,
# row 4 + 2q.
def faint(style, amount, *cells):
    args = []
    for s, q, o in cells:
        args += ["--faint", f"{style}:{21 - 5 * s - o}:{4 + 2 * q}:{amount}"]
    return args


def answers(changes):
    """Every question answered (option (q + s) % 5 + 1), with changes {(s, q): answer}."""
    grid = [[str((q + s) % 5 + 1) for q in range(1, 21)] for s in range(1, 4)]
    for (s, q), answer in changes.items():
        grid[s - 1][q - 1] = answer
    return grid


FILLED = dict(BLANK, HAKGWA="05", HAK="1", SUHOM="2019001234", UNGSI="7", CHUL="2", SEX="1", DONG1="1", DONG2="2")
# Light pencil pressed too softly on five intended answers (option (q + s) % 5 + 1 each).
LIGHT = (dict(FILLED, answers=answers({})),
         ["--seed", "122", *faint("light", 0.39, (1, 3, 5), (2, 8, 1), (3, 13, 2), (1, 18, 5)), *faint("light", 0.395, (2, 20, 3))])
# Answers changed with an eraser: the old mark rubbed out but not gone, the new one beside it;
# one answer rubbed out and left blank; two small ticks where a bubble should be filled.
ERASED = (dict(FILLED, answers=answers({(1, 4): "2", (2, 9): "4", (3, 15): "", (1, 12): "3", (3, 6): "1"})),
          ["--seed", "121", *faint("erased", 0.32, (1, 4, 5), (2, 9, 2), (3, 15, 4)),
           *faint("partial", 0.08, (1, 12, 3), (3, 6, 1))])
SAMPLES += [
    ("doubt_light_pencil.png", LIGHT[1], LIGHT[0], []),
    ("doubt_half_erased.png", ERASED[1], ERASED[0], []),
]

# Two sheets in one multi-page fax TIFF.
FAX = ("fax_two_pages.tif", [["--seed", "111"], ["--seed", "112", "--rotation", "0.2"]])


def run(*args):
    done = subprocess.run([CLI, *args], capture_output=True, check=True)
    return done.stdout.decode("utf-8")


def render(tmp, args, description):
    """Renders one PNG into tmp; returns (path, truth as a dict)."""
    out = os.path.join(tmp, "sheet.png")
    extra = []
    if description is not None:
        sheet = os.path.join(tmp, "sheet.json")
        with open(sheet, "w", encoding="utf-8") as f:
            json.dump(description, f)
        extra = ["--sheet", sheet]
    truth = json.loads(run("render", *extra, *args, out))
    return out, truth


def line(truth, name, page=1):
    truth = dict(truth, file=name, page=page)
    return json.dumps(truth, ensure_ascii=False, separators=(", ", ": "))


def save_png(png, target, colours):
    Image.open(png).quantize(colours, dither=Image.Dither.NONE).save(target, optimize=True)


def write_expected(name, lines, decode_args):
    with open(os.path.join(HERE, name + ".expected"), "w", encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in lines))
    args_file = os.path.join(HERE, name + ".args")
    if decode_args:
        with open(args_file, "w", encoding="utf-8") as f:
            f.write(" ".join(decode_args) + "\n")
    elif os.path.exists(args_file):
        os.remove(args_file)


def decodes_as_expected(got, expected):
    """The fields as printed; the geometry within the tolerances of test_samples.py."""
    tolerance = {"skew": 0.1, "scale_x": 0.004, "scale_y": 0.004, "offset_x": 1.5, "offset_y": 1.5}
    got_lines, expected_lines = got.splitlines(), expected.splitlines()
    if len(got_lines) != len(expected_lines):
        return False
    for g, e in zip(got_lines, expected_lines):
        measured, drawn = json.loads(g).get("geometry"), json.loads(e).get("geometry")
        cut = g.rfind(', "geometry": {')
        if cut >= 0:
            g = g[:cut] + "}"
        if drawn is not None:
            e = line({k: v for k, v in json.loads(e).items() if k != "geometry"}, json.loads(e)["file"],
                     json.loads(e)["page"])
            if measured is None or any(abs(measured[k] - v) > tolerance[k] if k in tolerance else measured[k] != v
                                       for k, v in drawn.items()):
                print("geometry", measured, "drawn", drawn)
                return False
        if g != e:
            return False
    return True


def answer_of(cell):
    """(subject, question) of an answer cell, or None."""
    mark, row = cell["mark"], cell["row"]
    if mark > 15 or row < 6 or row % 2:
        return None
    return (15 - mark) // 5 + 1, (row - 4) // 2


def faint_expected(truth, name, decode_args):
    """The decoded line of a sheet with faint marks, checked against the render's truth; None
    when it does not hold."""
    got = json.loads(run("decode", *decode_args, os.path.join(HERE, name)))
    got["file"] = name
    cells = [(c["mark"], c["row"]) for c in got.get("doubtful", [])]
    if cells != [(c["mark"], c["row"]) for c in truth["doubtful"]]:
        print(name, "doubtful cells", cells, "are not the faint ones")
        return None
    faint_answers = {answer_of(c) for c in truth["doubtful"]}
    for key, value in truth.items():
        if key in ("file", "doubtful", "answers") or key.startswith("OX"):
            continue
        if got[key] != value:
            print(name, key, "reads", got[key], "not", value)
            return None
    for s in range(3):
        for q in range(20):
            if (s + 1, q + 1) not in faint_answers and got["answers"][s][q] != truth["answers"][s][q]:
                print(name, f"{s + 1}_{q + 1}", "reads", got["answers"][s][q], "not", truth["answers"][s][q])
                return None
    return json.dumps(got, ensure_ascii=False, separators=(", ", ": "))


def main(arguments):
    again = "--all" in arguments
    only = [a for a in arguments if a != "--all"]

    def wanted(name):
        if only:
            return name in only
        return again or not os.path.exists(os.path.join(HERE, name))

    with tempfile.TemporaryDirectory() as tmp:
        for name, args, description, decode_args in SAMPLES:
            if not wanted(name):
                continue
            target = os.path.join(HERE, name)
            if name.endswith(".jpg"):  # a grey scan stored at low quality
                png, truth = render(tmp, args, description)
                Image.open(png).convert("L").save(target, quality=25)
            else:
                png, truth = render(tmp, args, description)
                # Faint shades need more colours.
                colours = 64 if "doubtful" in truth else 8 if "pencil" in name or "smudges" in name else 4
                Image.open(png).quantize(colours, dither=Image.Dither.NONE).save(target, optimize=True)
            if "doubtful" in truth:
                expected = faint_expected(truth, name, decode_args)
                if expected is None:
                    continue  # reported; the check at the end counts it
                write_expected(name, [expected], decode_args)
            else:
                write_expected(name, [line(truth, name)], decode_args)
        for name, rotation, scale, shift_x, shift_y, args, problem in PLACED:
            if not wanted(name):
                continue
            target = os.path.join(HERE, name)
            placement = ["--rotation", str(rotation), "--scale", str(scale), "--shift-x", str(shift_x),
                         "--shift-y", str(shift_y)]
            png, truth = render(tmp, args + placement, None)
            if name.endswith(".jpg"):
                Image.open(png).convert("L").save(target, quality=40)
            else:
                save_png(png, target, 8 if "darkness" in args or "smudges" in args else 4)
            if problem is not None:
                truth = {"file": name, "page": 1, "marks": 29, "problems": [problem]}
            truth = dict(truth, geometry=drawn_geometry(rotation, scale, shift_x, shift_y))
            write_expected(name, [line(truth, name)], [])
        name, pages = FAX
        if not wanted(name):
            pages = []
        images, lines = [], []
        for number, args in enumerate(pages, 1):
            png, truth = render(tmp, args, None)
            images.append(Image.open(png).convert("L").point(lambda v: 255 if v >= 150 else 0).convert("1"))
            lines.append(line(truth, name, number))
        if images:
            images[0].save(os.path.join(HERE, name), compression="group4", save_all=True, append_images=images[1:])
            write_expected(name, lines, [])

    failed = 0
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".expected"):
            continue
        image = name[: -len(".expected")]
        args_file = os.path.join(HERE, image + ".args")
        args = open(args_file, encoding="utf-8").read().split() if os.path.exists(args_file) else []
        got = subprocess.run([CLI, "decode", *args, image], cwd=HERE, capture_output=True).stdout.decode("utf-8")
        if not decodes_as_expected(got, open(os.path.join(HERE, name), encoding="utf-8").read()):
            print("does not decode as expected:", image)
            failed += 1
    total = sum(os.path.getsize(os.path.join(HERE, n)) for n in os.listdir(HERE))
    missing = [name for name, *_ in SAMPLES + PLACED + [FAX] if not os.path.exists(os.path.join(HERE, name + ".expected"))]
    print(f"{len(SAMPLES) + len(PLACED) + 1} samples, {total // 1024} KB in the folder, {failed + len(missing)} failed")
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
