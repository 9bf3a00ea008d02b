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

// Result codes of the three dialogs (closing a dialog by its close box keeps the first one).
enum CorrectionResult : int { kCorrectionSaved = 0, kCorrectionSkip = 1, kCorrectionStop = 2 };
enum RejectionResult : int { kRejectionNext = 1, kRejectionStop = 2 };
enum DuplicateResult : int {
  kDuplicateSkip = 1,
  kDuplicateStop = 2,
  kDuplicateRenameStored = 3,   // stored SUHOM / NAME corrected (state.stored)
  kDuplicateRenameCurrent = 4,  // current SUHOM / NAME corrected (sheet.suhom / sheet.name)
};

// The three modal dialogs of the correction step. The reading window shows real windows;
// tests and the command line script them. Each returns its result code; corrections are
// written into state.sheet() before returning.
class CorrectionDialogs {
 public:
  virtual ~CorrectionDialogs() = default;
  // "답안지 오류 수정": 0 after writing the corrections back, 1 skip the sheet, 2 stop the run.
  virtual int ShowCorrection(SheetState& state) = 0;
  // The rejection notice for a wrong timing-mark count: 1 next sheet, 2 stop the run.
  virtual int ShowRejection(SheetState& state) = 0;
  // The duplicate sheet dialog: 1 skip, 2 stop, 3 stored sheet renamed, 4 current sheet renamed.
  virtual int ShowDuplicate(SheetState& state) = 0;
};

}  // namespace dapan::reading
