#pragma once
// Failures of workbook reading and writing, as values: every operation that can fail returns an
// Error, which is empty on success and otherwise says what failed and where.
#include <string>

namespace dapan::spreadsheet {

enum class ErrorCode {
  kNone,
  kCannotOpen,      // the file cannot be read (missing, locked, a folder)
  kNotAWorkbook,    // neither a zip package (.xlsx) nor a compound file (.xls)
  kMissingPart,     // a part the package refers to is not in it
  kBadXml,          // a part is not well-formed XML or lacks its main element
  kBadContent,      // a value the format does not allow: shared-string index out of range,
                    // cell reference beyond the sheet limits, a number that is not a number
  kTooLarge,        // beyond a reading limit (decompressed size, compression ratio)
  kNothingLoaded,   // save on a workbook object that never loaded a file
  kCannotWrite,     // the saved file could not be written
};

struct Error {
  ErrorCode code = ErrorCode::kNone;
  std::string where;    // the part ("xl/worksheets/sheet2.xml"), cell ("sheet2.xml!C7") or file
  std::string message;  // for logs and test output, in English

  explicit operator bool() const { return code != ErrorCode::kNone; }
  std::string ToString() const { return where.empty() ? message : where + ": " + message; }
};

inline Error MakeError(ErrorCode code, std::string where, std::string message) {
  return Error{code, std::move(where), std::move(message)};
}

}  // namespace dapan::spreadsheet
