#!/usr/bin/python3
"""Makes the black-box sample sheets in this folder with `dapan-cli render` and writes the
expected `dapan-cli decode` output beside each (NAME.expected; extra decode arguments in
NAME.args). Run by hand after changing the renderer:

    DAPAN_CLI=build/dapan-cli tests/recognition/samples/make_samples.py

PNG samples are reduced to a small palette and fax pages to one bit (Pillow) so that the folder
stays small; every sample is decoded once more at the end and must match its expected file."""
import json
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


def write_expected(name, lines, decode_args):
    with open(os.path.join(HERE, name + ".expected"), "w", encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in lines))
    args_file = os.path.join(HERE, name + ".args")
    if decode_args:
        with open(args_file, "w", encoding="utf-8") as f:
            f.write(" ".join(decode_args) + "\n")
    elif os.path.exists(args_file):
        os.remove(args_file)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, args, description, decode_args in SAMPLES:
            target = os.path.join(HERE, name)
            if name.endswith(".jpg"):  # a grey scan stored at low quality
                png, truth = render(tmp, args, description)
                Image.open(png).convert("L").save(target, quality=25)
            else:
                png, truth = render(tmp, args, description)
                colours = 8 if "pencil" in name or "smudges" in name else 4  # faint shades need more
                Image.open(png).quantize(colours, dither=Image.Dither.NONE).save(target, optimize=True)
            write_expected(name, [line(truth, name)], decode_args)
        name, pages = FAX
        images, lines = [], []
        for number, args in enumerate(pages, 1):
            png, truth = render(tmp, args, None)
            images.append(Image.open(png).convert("L").point(lambda v: 255 if v >= 150 else 0).convert("1"))
            lines.append(line(truth, name, number))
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
        if got != open(os.path.join(HERE, name), encoding="utf-8").read():
            print("does not decode as expected:", image)
            failed += 1
    total = sum(os.path.getsize(os.path.join(HERE, n)) for n in os.listdir(HERE))
    print(f"{len(SAMPLES) + 1} samples, {total // 1024} KB in the folder, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
