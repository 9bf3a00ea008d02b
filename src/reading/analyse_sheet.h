#pragma once
// The analysis of one page, from the analysis image to a stored sheet: timing marks and cell
// grid, decoding, the roster, field and answer checks with the correction dialog, the duplicate
// check against the answer-sheet table with the duplicate dialog, and storing the JPEG image and
// the record. The reading window runs it for every page the scanner delivers; `dapan-cli read`
// runs it with scripted dialogs.
#include <filesystem>
#include <string>
#include <vector>

#include "reading/reading_choices.h"
#include "reading/reading_state.h"
#include "reading/sheet_store.h"
#include "recognition/recognition_settings.h"
#include "sheettable/sheet_table.h"

namespace dapan {
class Prompter;
}

namespace dapan::reading {

// What the sheet came to.
enum class SheetOutcome {
  kStored,     // image and record written
  kRejected,   // wrong timing-mark count (rejection notice)
  kProblems,   // given up in the correction dialog
  kDuplicate,  // given up in the duplicate dialog
  kFailed,     // the table could not be opened or the sheet could not be stored (already shown)
};
// The outcome's word in the command line's JSON ("stored", "rejected", …).
const char* OutcomeName(SheetOutcome outcome);

struct AnalyseResult {
  bool stop = false;  // the scanning run ends after this page
  SheetOutcome outcome = SheetOutcome::kRejected;
  // The problems the last dialog showed (empty for a sheet stored without any).
  std::vector<std::string> problems;
  // For a stored sheet: the record key (department code and SUHOM) and IMAGE1. The reading
  // window adds state.sheet() to its grid.
  std::string record_key;
  std::string image_name;
};

// Everything the analysis reads besides the sheet itself. References must outlive the analyser.
struct AnalyseContext {
  recognition::RecognitionSettings settings;  // sensitivity, min dark, margins, row geometry
  ReadingChoices choices;
  const NameRoster* roster = nullptr;  // null: an empty roster
  std::filesystem::path table_file;    // the exam's .dbf (the .cdx beside it)
  std::filesystem::path image_folder;  // the exam's sheet image folder (must exist)
  CorrectionDialogs* dialogs = nullptr;
  Prompter* prompter = nullptr;        // table errors, the rename clash notice, storing failures
  SheetClock clock = LocalSheetTime;   // the time in the image name
  SheetImageWriter* writer = nullptr;  // null: the file system
  // How the table is opened for each sheet. By default a stored record is on the disk (fdatasync)
  // before the next page is read; tests and benchmarks may turn that off.
  sheettable::OpenOptions table_options;
};

// Runs the analysis on state.analysis (already the half-size 24-bit page) and rebuilds the rest
// of the state. Never leaves half a sheet: a failure to write the image or the record stores
// neither, is shown through the prompter, and stops the run; so does a table that cannot be
// opened or created.
AnalyseResult AnalyseSheet(SheetState& state, const AnalyseContext& context);

// "해당학과(%d) 학번[%s]이 이미 저장되어 있습니다."
std::string RenameClashNotice(int department, std::string_view student_number);

}  // namespace dapan::reading
