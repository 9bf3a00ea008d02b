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
// then "doubtful": [{"mark": …, "row": …, "dark": …}, …] when any cell is doubtful (a cell
// with a negative count is written without "dark": the renderer's truth knows no count);
// last "geometry": {"skew": degrees, "scale_x", "scale_y", "offset_x", "offset_y" (analysis
// pixels), "straight"} when geometry is given and was measured.
std::string PageJson(std::string_view file, int page, int marks, const std::vector<std::string>& problems,
                     const DecodedSheet* sheet, const std::vector<DoubtfulCell>& doubtful = {},
                     const PageGeometry* geometry = nullptr);

// {"file": …, "error": …}
std::string FileErrorJson(std::string_view file, std::string_view error);

}  // namespace dapan::recognition
