#!/usr/bin/python3
"""dapan-cli grade on a made-up exam of 9,999 examinees, measured by GNU time: wall and CPU time
and the peak resident memory of the whole command (reading the table, scoring, writing the
36-sheet results workbook of about 2.5 million cells).

usage: /usr/bin/python3 bench/grading/grade_exam.py DAPAN_CLI [EXAMINEES]

The exam is written into a temporary folder the way other programs would write it
(tests/grading/exam_files.py): answer key, dBASE table, base data workbook with 99 departments
and earlier scores, the results template. One run builds the table's index, then three runs are
measured; the median is printed.
"""
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "grading"))
import exam_files  # noqa: E402

OPTIONS = [1, 2, 4, 8, 16]


def make_exam(folder, count):
    rng = random.Random(7)
    keys = [[(rng.choice(OPTIONS), rng.choice([400, 500, 600]), rng.choice([0, 0, 1, 2]), rng.randint(0, 5))
             for _ in range(20)] for _ in range(3)]
    departments = [(d, "학과%02d" % d, d % 6) for d in range(1, 100)]
    sheets, previous = [], []
    for i in range(count):
        student = str(2019000000 + i)
        # Nearly everybody takes all three subjects, as in a real exam.
        subjects = "7" if rng.random() < 0.95 else str(rng.randint(0, 7))
        responses = ["".join("%02d" % rng.choice(OPTIONS) for _ in range(20)) for _ in range(3)]
        sheets.append({"HAKGWA": "%02d" % rng.randint(1, 99), "HAK": "1", "SUHOM": student, "UNGSI": subjects,
                       "CHUL": str(rng.randint(1, 3)), "SEX": str(rng.randint(1, 2)), "CITY": str(rng.randint(1, 4)),
                       "OX1": responses[0], "OX2": responses[1], "OX3": responses[2],
                       "NAME": "이름%d" % i, "IMAGE1": "sheet%d" % i})
        previous.append((student, str(rng.randint(0, 100)), str(rng.randint(0, 100)), str(rng.randint(0, 100))))
    exam_files.write_key(os.path.join(folder, "bench.dap"), keys)
    exam_files.write_table(os.path.join(folder, "bench.dbf"), sheets)
    exam_files.write_base_data(os.path.join(folder, "기초자료.xlsx"), departments, 60, previous)
    exam_files.copy_results_template(folder)


def timed_grade(cli, folder):
    done = subprocess.run(["/usr/bin/time", "-v", cli, "--dir", folder, "--exam", "bench", "grade"],
                          capture_output=True, text=True, check=True)
    report = done.stderr

    def field(name):
        return re.search(re.escape(name) + r": (.*)", report).group(1).strip()

    wall = field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":")
    seconds = float(wall[-1]) + 60 * float(wall[-2]) + (3600 * float(wall[-3]) if len(wall) > 2 else 0)
    cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
    rss_mb = int(field("Maximum resident set size (kbytes)")) / 1024
    return seconds, cpu, rss_mb


def main():
    cli = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 9999
    with tempfile.TemporaryDirectory() as folder:
        make_exam(folder, count)
        subprocess.run([cli, "--dir", folder, "--exam", "bench", "grade"], capture_output=True, check=True)
        runs = [timed_grade(cli, folder) for _ in range(3)]
        size = os.path.getsize(os.path.join(folder, "bench_채점결과.xlsx"))
    wall, cpu, rss = (statistics.median(r[i] for r in runs) for i in range(3))
    print("dapan-cli grade, %d examinees: wall %.2f s, CPU %.2f s, peak resident %.0f MB, workbook %.1f MB"
          % (count, wall, cpu, rss, size / 1e6))


if __name__ == "__main__":
    main()
