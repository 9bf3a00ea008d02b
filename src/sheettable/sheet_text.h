#pragma once
// The text form of a sheet record: each of the 17 fields without trailing blanks, followed by
// "^" (code-page-949 bytes, no line end). Used by the recovery text file and `table dump`.
#include <string>

namespace dapan::sheettable {

class SheetTable;

std::string RecordLine(const SheetTable& table);

}  // namespace dapan::sheettable
