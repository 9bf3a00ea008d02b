#pragma once
// The text forms of answers and points. Every answer and points text is normalised by passing it
// through one pair of these (MaskFromAnswer then AnswerFromMask, ParsePoints then FormatPoints)
// before it is shown or stored, so the editor, the import, the correction dialogs and the
// browser all agree on one canonical form.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/sheet_record.h"  // MaskFromAnswer, AnswerFromMask: the answers' forms

namespace dapan::answerkey {

// Points text to hundredths, truncated, never rounded. The part before the first '.' is an
// integer (leading blanks and one sign allowed, reading stops at the first other character, no
// digits give 0) worth 100 per unit; the first character after the '.' adds ten hundredths per
// unit and the second one hundredth (a non-digit adds nothing); anything further is dropped.
// The sign belongs to the integer part only: "-1.5" → -50.
// Texts from spreadsheets may hold any number of digits: the result saturates at the range of
// the key record's 32-bit points instead of overflowing.
std::int32_t ParsePoints(std::string_view text);

// Hundredths to text: 0 gives the empty text; otherwise value / 100 with at most six
// significant digits and no trailing zeros ("%g"): 250 → "2.5", 10000 → "100".
// Takes 64 bits so that sums of points can be shown too.
std::string FormatPoints(std::int64_t hundredths);

}  // namespace dapan::answerkey
