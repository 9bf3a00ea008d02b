#pragma once
// The content of a sheet every check passes, for the reading tests (with or without GoogleTest).
#include <string>

#include "recognition/decoded_sheet.h"

namespace dapan::reading::testing {

// A sheet every check passes with department 5, all subjects and single-answer keys:
// department 05, student number 1234567, every question answered once.
inline recognition::DecodedSheet CleanContent(std::string suhom = "1234567") {
  recognition::DecodedSheet c;
  c.hakgwa = "05";
  c.hak = "1";
  c.suhom = std::move(suhom);
  c.ungsi = "7";
  c.chul = "2";
  c.sex = "1";
  c.dong1 = "1";
  c.dong2 = "2";
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int q = 0; q < kQuestionCount; ++q) c.answers[s][q] = std::to_string(1 + (q + s) % 5);
  }
  return c;
}

}  // namespace dapan::reading::testing
