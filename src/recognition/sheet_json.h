#pragma once
// The one-line JSON form of a recognised page, shared by `dapan-cli decode` (what was read) and
// `dapan-cli render` (what should be read), so the two can be compared line by line.
#include <string>
#include <string_view>
#include <vector>

#include "recognition/decoded_sheet.h"
#include "recognition/page_geometry.h"
#include "recognition/doubtful_cells.h"

namespace dapan::recognition {

// A JSON string literal: quotes, backslashes and control characters escaped; bytes that are
// not UTF-8 become U+FFFD, so the output is always valid UTF-8.
std::string JsonString(std::string_view text);

// {"file": …, "page": …, "marks": …, "problems": […]} and, when sheet is given, every field;
// last "doubtful": [{"mark": …, "row": …, "dark": …}, …] when any cell is doubtful (a cell
// with a negative count is written without "dark": the renderer's truth knows no count).
std::string PageJson(std::string_view file, int page, int marks, const std::vector<std::string>& problems,
                     const DecodedSheet* sheet, const std::vector<DoubtfulCell>& doubtful = {});

// Adds "geometry": {"skew": degrees, "scale_x", "scale_y", "offset_x", "offset_y" (analysis
// pixels), "straight"} as the last member of a PageJson object; nothing when it was not measured.
void AddGeometryJson(std::string& page_json, const PageGeometry& geometry);

// {"file": …, "error": …}
std::string FileErrorJson(std::string_view file, std::string_view error);

}  // namespace dapan::recognition
