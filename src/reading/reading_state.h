#pragma once
// The state of the sheet being read, as the reading window holds it: the analysis image, what
// recognition found on it (marks, cell grid, cell states, problem list, decoded sheet) and the
// sheet counter. Rebuilt for every page; the correction dialogs read it and write their
// corrections into the decoded sheet.
#include <filesystem>
#include <string>

#include "recognition/image.h"
#include "recognition/sheet_recognition.h"

namespace dapan::reading {

// The record already stored under the sheet's key, for the duplicate dialog: SUHOM, NAME and
// IMAGE1 as the table holds them (full width, blanks kept) and its image file. The dialog's
// corrections of the stored sheet's number and name come back here.
struct StoredSheet {
  std::string suhom;
  std::string name;
  std::string image1;
  std::filesystem::path image_path;
};

struct SheetState {
  recognition::Image analysis;              // the page at half size, 24-bit
  recognition::SheetRecognition recognition;  // params, marks, grid, problems, decoded sheet
  StoredSheet stored;                       // filled before the duplicate dialog, empty otherwise
  int sheet_counter = 1;                    // the number the dialogs show ("%d번째 답안지")

  recognition::DecodedSheet& sheet() { return recognition.sheet; }
  const recognition::DecodedSheet& sheet() const { return recognition.sheet; }
  recognition::ProblemList& problems() { return recognition.problems; }
  const recognition::ProblemList& problems() const { return recognition.problems; }
};

// What the operator chose in each of the three dialogs. The first value of each is what the
// close box means: give the sheet up and go on with the next one.
enum class CorrectionChoice {
  kSkip,   // "저장 취소 + 계속 분석"
  kSaved,  // "저장 후 계속 분석": the corrections are in state.sheet()
  kStop,   // "저장 취소 + 분석 종료"
};
enum class RejectionChoice {
  kNext,  // "다른 답안지 계속 분석"
  kStop,  // "모든 분석 취소하고 스캔 종료"
};
enum class DuplicateChoice {
  kSkip,           // "저장 취소 + 계속 분석"
  kStop,           // "저장 취소 + 분석 종료"
  kRenameStored,   // stored SUHOM / NAME corrected (state.stored)
  kRenameCurrent,  // current SUHOM / NAME corrected (sheet.suhom / sheet.name)
};

// The three modal dialogs of the correction step. The reading window shows real windows;
// tests and the command line script them. Corrections are written into state.sheet() before
// the choice is returned.
class CorrectionDialogs {
 public:
  virtual ~CorrectionDialogs() = default;
  // "답안지 오류 수정", for a sheet with problems.
  virtual CorrectionChoice ShowCorrection(SheetState& state) = 0;
  // The rejection notice for a wrong timing-mark count.
  virtual RejectionChoice ShowRejection(SheetState& state) = 0;
  // The duplicate sheet dialog, for a key already stored.
  virtual DuplicateChoice ShowDuplicate(SheetState& state) = 0;
};

}  // namespace dapan::reading
