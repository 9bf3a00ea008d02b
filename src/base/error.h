#pragma once
// A failure as a value. Every operation of the storage rooms, the codecs and the flows that can
// fail returns one (alone, or beside its value in a Result) and the caller either handles it or
// passes it up; the windows show Text(), the command line prints it. Nothing is dropped.
#include <string>
#include <string_view>
#include <utility>

namespace dapan {

// What failed, for callers that act on the kind of failure.
enum class ErrorCode {
  kNone,
  kCannotOpen,     // missing, locked, a folder, not allowed
  kCannotWrite,    // creating, writing, syncing or renaming failed (read-only medium, full disk)
  kExists,         // an exclusive create found the name taken
  kWrongFormat,    // not the kind of file expected (not a workbook, not a picture)
  kMissingPart,    // a part the file refers to is not in it
  kBadXml,         // a part is not well-formed XML or lacks its main element
  kBadContent,     // a value the format does not allow, a damaged record or entry
  kTooLarge,       // beyond a reading limit (size, compression ratio, picture size)
  kNothingLoaded,  // an operation on an object that never loaded a file
  kDevice,         // a scanner or another program refused or stopped
};

struct Error {
  ErrorCode code = ErrorCode::kNone;
  std::string message;  // a Korean sentence for the operator
  std::string where;    // the file, and inside it the part, sheet, cell or offset
  std::string detail;   // the technical reason (the system's or a library's words), may be empty

  explicit operator bool() const { return code != ErrorCode::kNone; }
  // What the windows show and the command line prints: the message, then where (unless the
  // message names it) and why.
  std::string Text() const;
};

// The operator's sentence for a kind of failure, used when the caller has none better.
std::string_view DefaultMessage(ErrorCode code);

// An error whose message is DefaultMessage(code).
Error MakeError(ErrorCode code, std::string where, std::string detail = {});
// An error with the caller's own message.
Error MakeError(ErrorCode code, std::string where, std::string message, std::string detail);

// A value and the error that stopped it. The value holds what was reached before the error (a
// partly loaded table) or its default; callers test `error`.
template <class T>
struct Result {
  T value{};
  Error error;
};

}  // namespace dapan
