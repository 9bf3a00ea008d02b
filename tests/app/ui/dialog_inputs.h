#pragma once
// What the reading window and the browser hand to their dialogs, for the tests that open every
// dialog of the program: a clean sheet recognised as read, and a stored record.
#include "base/sheet_record.h"
#include "reading/clean_sheet.h"
#include "reading/reading_state.h"
#include "recognition/halve.h"
#include "recognition/sheet_renderer.h"

namespace dapan::testing {

// A clean sheet as the reading window hands it to its dialogs, with a name and a stored twin.
inline reading::SheetState SheetOnScreen() {
  reading::SheetState state;
  const recognition::RenderedSheet rendered = recognition::RenderSheet(reading::testing::CleanContent(), {});
  state.analysis = recognition::MakeAnalysisImage(recognition::AsPage(rendered.page));
  state.recognition = recognition::RecognizeSheet(state.analysis, {});
  state.sheet().name = "홍길동";
  state.stored.suhom = "1234567";
  state.stored.name = "김철수";
  return state;
}

inline SheetRecord StoredRecord() {
  SheetRecord record;
  record.hakgwa = "05";
  record.hak = "1";
  record.suhom = "2019000001";
  record.ungsi = "7";
  record.chul = "2";
  record.sex = "1";
  record.city = "3";
  record.dong1 = "1";
  record.dong2 = "0";
  record.name = "홍길동";
  record.answers[0][0] = "13";
  record.image1 = "s1";
  return record;
}

}  // namespace dapan::testing
