#pragma once
// Decoding the fields of one answer sheet from its cells into the sheet record.
#include "base/sheet_record.h"
#include "recognition/sampling.h"

namespace dapan::recognition {

// Single-choice fields hold the digit read, " " when no cell is marked and "*" when two or more
// are; SUHOM loses its trailing blanks; NAME and IMAGE1 stay empty.
using DecodedSheet = SheetRecord;

// Reads every field from the fixed cells of a sheet with 29 marks (marks numbered from the right).
DecodedSheet DecodeSheet(CellSampler& sampler);

}  // namespace dapan::recognition
