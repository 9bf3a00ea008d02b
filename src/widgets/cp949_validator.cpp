/*
 * Accepts edit text only when all of it encodes in code page 949 within max_bytes_ bytes;
 * otherwise returns Invalid.
 */
#include "widgets/cp949_validator.h"

#include "base/cp949.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

QValidator::State Cp949LengthValidator::validate(QString& input, int& /*pos*/) const {
  const std::string utf8 = U8(input);
  if (!cp949::CanEncode(utf8) || cp949::ByteLength(utf8) > max_bytes_) return Invalid;
  return Acceptable;
}

}  // namespace dapan::ui
