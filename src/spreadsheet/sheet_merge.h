#pragma once
// Merges written cells into a template sheet's XML in one pass, front to back: what was not
// written is copied byte for byte, rows and cells that were are made or replaced in row and
// column order, the way Sheet::WriteText / WriteNumber change the document tree:
// - a replaced cell keeps its attributes (its style above all) but its type and rich-value
//   references, and loses its content: formula, stored value, inline text;
// - a new cell takes the row's default style (rows with customFormat), else its column's;
//   a row that gets a new cell loses its optional "spans" hint;
// - texts are inline strings, numbers in their shortest round-trip form;
// - the dimension covers the template's cells and the written ones.
// With drop_formula_results, formulas lose their stored results (type and <v>), so that every
// spreadsheet program computes them from the written cells.
#include <functional>
#include <string_view>

#include "spreadsheet/cell_buffer.h"
#include "spreadsheet/error.h"
#include "spreadsheet/sheet_layout.h"

namespace dapan::spreadsheet {

// Receives the merged XML in pieces of about a quarter megabyte; an error stops the merge.
using XmlPieces = std::function<Error(std::string_view)>;

// cells must be sorted (CellBuffer::Sort); layout read from xml by ReadSheetLayout, streamable.
Error MergeSheet(std::string_view xml, const SheetLayout& layout, const CellBuffer& cells, bool drop_formula_results,
                 const XmlPieces& write);

}  // namespace dapan::spreadsheet
