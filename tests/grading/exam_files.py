"""Writes an exam's files the way other programs would: a dBASE answer-sheet table (without its
index, which the program rebuilds), an answer-key file and a base data workbook made by openpyxl."""
import datetime
import os
import shutil
import struct

from openpyxl import Workbook

FIELDS = [("HAKGWA", 2), ("HAK", 2), ("SUHOM", 10), ("UNGSI", 1), ("CHUL", 1), ("SEX", 1), ("CITY", 1),
          ("DONG1", 1), ("DONG2", 1), ("OX1", 40), ("OX2", 40), ("OX3", 40), ("IMAGE1", 50), ("NAME", 20),
          ("JUM1", 6), ("JUM2", 6), ("JUM3", 6)]
TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "templates")


def write_table(path, records):
    """records: dicts of field name -> text (UTF-8); stored as code page 949, blank-padded."""
    record_length = 1 + sum(width for _, width in FIELDS)
    header_length = 32 + 32 * len(FIELDS) + 1
    today = datetime.date.today()
    header = struct.pack("<BBBBIHH", 0x03, today.year - 1900, today.month, today.day, len(records),
                         header_length, record_length) + bytes([0] * 16) + bytes([0x01, 0x00, 0, 0])
    descriptors = b""
    offset = 1
    for name, width in FIELDS:
        descriptors += name.encode("ascii").ljust(11, b"\0") + b"C" + struct.pack("<I", offset) + \
            bytes([width, 0]) + bytes(14)
        offset += width
    body = bytearray()  # appending to bytes would copy the whole table for every record
    for record in records:
        body += b" "
        for name, width in FIELDS:
            value = record.get(name, "").encode("cp949")[:width]
            body += value.ljust(width, b" ")
    with open(path, "wb") as f:
        f.write(header + descriptors + b"\x0d" + body + b"\x1a")


def write_key(path, keys):
    """keys[s][q] = (mask, points in hundredths, rule, area); 13 records of 200 bytes."""
    data = b""
    for subject in keys:
        data += struct.pack("<20i", *[q[0] for q in subject])
        data += struct.pack("<20i", *[q[1] for q in subject])
        data += struct.pack("<20b", *[q[2] for q in subject])
        data += struct.pack("<20b", *[q[3] for q in subject])
    data += bytes(200 * (13 - len(keys)))
    with open(path, "wb") as f:
        f.write(data)


def write_base_data(path, departments, threshold, previous, comments=None):
    """departments: (code, name, group); previous: (student number, s1, s2, s3);
    comments: {(subject 1-3, block 1-6, level 1-6): text}."""
    wb = Workbook()
    sheet = wb.active
    sheet.append(["코드", "학과명", "계열"])
    for code, name, group in departments:
        sheet.append([code, name, group])
    threshold_sheet = wb.create_sheet()
    threshold_sheet["A8"] = "기준점수"
    threshold_sheet["B8"] = threshold
    wb.create_sheet()  # name roster
    comment_sheet = wb.create_sheet()
    for (subject, block, level), text in (comments or {}).items():
        comment_sheet.cell(row=18 * (block - 1) + 3 * (level - 1) + 2, column=3 + 6 * (subject - 1), value=text)
    previous_sheet = wb.create_sheet()
    previous_sheet.append(["수험번호", "이름", "국어", "영어", "수학"])
    for row in previous:
        previous_sheet.append([row[0], ""] + list(row[1:]))
    wb.save(path)


def copy_results_template(directory):
    shutil.copy(os.path.join(TEMPLATES, "채점결과_blank.xlsx"), directory)


def copy_report_card_template(directory):
    shutil.copy(os.path.join(TEMPLATES, "성적표_blank.xlsx"), directory)


def answers(right, mask=1):
    """OX text answering the listed questions (1-based) with mask, the others blank."""
    return "".join("%02d" % (mask if q in right else 0) for q in range(1, 21))
