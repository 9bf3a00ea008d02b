/*
 * Maps each error code to a default Korean sentence and composes the text shown for an error. The
 * first MakeError fills the message from DefaultMessage; the second takes the caller's message.
 * Text joins message, location and detail.
 */
#include "base/error.h"

namespace dapan {

std::string_view DefaultMessage(ErrorCode code) {
  switch (code) {
    // No error has no sentence.
    case ErrorCode::kNone: return {};
    case ErrorCode::kCannotOpen: return "파일을 열 수 없습니다";
    case ErrorCode::kCannotWrite: return "파일을 저장할 수 없습니다";
    case ErrorCode::kExists: return "같은 이름의 파일이 이미 있습니다";
    case ErrorCode::kWrongFormat: return "파일 형식이 맞지 않습니다";
    case ErrorCode::kMissingPart: return "파일의 일부가 빠져 있습니다";
    case ErrorCode::kBadXml:
    // Both codes share one sentence.
    case ErrorCode::kBadContent: return "파일이 손상되었습니다";
    case ErrorCode::kTooLarge: return "파일이 너무 큽니다";
    case ErrorCode::kNothingLoaded: return "읽어 들인 파일이 없습니다";
    case ErrorCode::kDevice: return "장치가 응답하지 않습니다";
  }
  // Reached only for a value outside the enumerators, since each listed one returns in the switch.
  return "알 수 없는 오류입니다";
}

Error MakeError(ErrorCode code, std::string where, std::string detail) {
  return Error{code, std::string(DefaultMessage(code)), std::move(where), std::move(detail)};
}

Error MakeError(ErrorCode code, std::string where, std::string message, std::string detail) {
  return Error{code, std::move(message), std::move(where), std::move(detail)};
}

std::string Error::Text() const {
  // An error whose code is kNone yields empty text.
  if (!*this) return {};
  std::string text = message;
  // Messages that name their file already ("<file> 파일을 열 수 없습니다") do not repeat it.
  const std::string_view shown_where =
      where.empty() || message.find(where) != std::string::npos ? std::string_view() : std::string_view(where);
  // Example: message 파일이 손상되었습니다, where a.xlsx, detail bad zip gives "파일이 손상되었습니다 (a.xlsx: bad
  // zip)". With where empty it gives "(bad zip)". With both empty there are no parentheses.
  if (!shown_where.empty() || !detail.empty()) {
    text += " (";
    text += shown_where;
    if (!shown_where.empty() && !detail.empty()) text += ": ";
    text += detail;
    text += ")";
  }
  return text;
}

}  // namespace dapan
