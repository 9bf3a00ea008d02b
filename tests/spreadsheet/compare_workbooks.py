"""Compares two workbooks as openpyxl reads them: every sheet's cells (value, type, font, fill,
border, alignment, number format, protection), merged cells, column widths and styles, row
heights and styles, frozen panes, print area and titles, page setup, margins, print options,
header and footer, data validations, conditional formats; the workbook's sheet names, defined
names and calculation settings.

usage: compare_workbooks.py EXPECTED ACTUAL

Prints what differs (at most 20 lines) and exits non-zero; on success prints how much was compared.
"""
import sys

import openpyxl

CELL_STYLE = ("font", "fill", "border", "alignment", "number_format", "protection")


def describe(obj):
    """A comparable form of an openpyxl descriptor object (page setup, margins, ...)."""
    if obj is None:
        return None
    if hasattr(obj, "__elements__") or hasattr(obj, "__attrs__"):
        return repr(dict(obj))
    return repr(obj)


def compare_sheets(expected, actual, differences):
    name = expected.title
    cells = 0
    positions = set(expected._cells) | set(actual._cells)
    for position in sorted(positions):
        a, b = expected._cells.get(position), actual._cells.get(position)
        where = "%s!%s" % (name, openpyxl.utils.get_column_letter(position[1]) + str(position[0]))
        if a is None or b is None:
            # A cell element with nothing in it counts as no cell.
            present = a or b
            if present.value is not None or present.has_style:
                differences.append("%s: only in %s" % (where, "expected" if b is None else "actual"))
            continue
        cells += 1
        if (a.value, a.data_type) != (b.value, b.data_type):
            differences.append("%s: %r (%s) != %r (%s)" % (where, a.value, a.data_type, b.value, b.data_type))
        for attribute in CELL_STYLE:
            if repr(getattr(a, attribute)) != repr(getattr(b, attribute)):
                differences.append("%s: %s differs" % (where, attribute))
    pairs = [
        ("merged cells", sorted(map(str, expected.merged_cells.ranges)), sorted(map(str, actual.merged_cells.ranges))),
        ("frozen panes", expected.freeze_panes, actual.freeze_panes),
        ("print area", expected.print_area, actual.print_area),
        ("print titles", expected.print_titles, actual.print_titles),
        ("page setup", describe(expected.page_setup), describe(actual.page_setup)),
        ("page margins", describe(expected.page_margins), describe(actual.page_margins)),
        ("print options", describe(expected.print_options), describe(actual.print_options)),
        ("fit to page", expected.sheet_properties.pageSetUpPr and expected.sheet_properties.pageSetUpPr.fitToPage,
         actual.sheet_properties.pageSetUpPr and actual.sheet_properties.pageSetUpPr.fitToPage),
        ("header and footer", describe(expected.HeaderFooter), describe(actual.HeaderFooter)),
        ("data validations", [(str(v.sqref), v.type, v.formula1) for v in expected.data_validations.dataValidation],
         [(str(v.sqref), v.type, v.formula1) for v in actual.data_validations.dataValidation]),
        ("conditional formats", sorted(str(r.sqref) for r in expected.conditional_formatting),
         sorted(str(r.sqref) for r in actual.conditional_formatting)),
        ("sheet state", expected.sheet_state, actual.sheet_state),
        ("columns", {k: (v.width, v.min, v.max, v.style, v.hidden) for k, v in expected.column_dimensions.items()},
         {k: (v.width, v.min, v.max, v.style, v.hidden) for k, v in actual.column_dimensions.items()}),
        ("rows", {k: (v.height, v.s, v.customFormat, v.hidden) for k, v in expected.row_dimensions.items()},
         {k: (v.height, v.s, v.customFormat, v.hidden) for k, v in actual.row_dimensions.items()}),
    ]
    for what, a, b in pairs:
        if a != b:
            differences.append("%s: %s differ: %r != %r" % (name, what, a, b))
    return cells


def main():
    expected = openpyxl.load_workbook(sys.argv[1])
    actual = openpyxl.load_workbook(sys.argv[2])
    differences = []
    if expected.sheetnames != actual.sheetnames:
        differences.append("sheet names: %r != %r" % (expected.sheetnames, actual.sheetnames))
    cells = 0
    for a, b in zip(expected.worksheets, actual.worksheets):
        cells += compare_sheets(a, b, differences)
    names_a = sorted((d.name, d.localSheetId, d.attr_text) for d in expected.defined_names.definedName)
    names_b = sorted((d.name, d.localSheetId, d.attr_text) for d in actual.defined_names.definedName)
    if names_a != names_b:
        differences.append("defined names: %r != %r" % (names_a, names_b))
    if describe(expected.calculation) != describe(actual.calculation):
        differences.append("calculation settings differ")
    if differences:
        print("\n".join(differences[:20]))
        sys.exit(1)
    print("%d sheets, %d cells alike" % (len(expected.worksheets), cells))


if __name__ == "__main__":
    main()
