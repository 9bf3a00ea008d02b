/*
 * Decides what happens to one scanned answer sheet and stores it in the sheet table when it
 * passes. AnalyseSheet hands the shared SheetState and context to an Analysis. Its Run recognises
 * the sheet, then runs the optional roster check, the field and answer checks and duplicate-key
 * resolution, and any of these may end early with an AnalyseResult. The operator's choice in each
 * dialog decides whether the sheet goes on, ends, or ends with stop set so that reading halts. The
 * table is opened only for the duplicate step and is closed again before any result is returned.
 */
#include "reading/analyse_sheet.h"

#include "base/cp949.h"
#include "base/files.h"
#include "base/prompter.h"
#include "base/text.h"
#include "reading/sheet_checks.h"
#include "recognition/sheet_recognition.h"
#include "sheettable/sheet_table.h"
#include "sheettable/table_record.h"

namespace dapan::reading {

const char* OutcomeName(SheetOutcome outcome) {
  switch (outcome) {
    case SheetOutcome::kStored: return "stored";
    case SheetOutcome::kRejected: return "rejected";
    case SheetOutcome::kProblems: return "problems";
    case SheetOutcome::kDuplicate: return "duplicate";
    case SheetOutcome::kFailed: return "failed";
  }
  // This is reached only for a value outside the enumerators, which then reads as failed.
  return "failed";
}
namespace {

using recognition::DecodedSheet;
using sheettable::SheetTable;

AnalyseResult Ended(SheetState& state, SheetOutcome outcome, bool stop) {
  AnalyseResult result;
  result.stop = stop;
  result.outcome = outcome;
  // The result carries the problem list that the last check or dialog left in the state.
  result.problems = state.problems().items();
  return result;
}

AnalyseResult Failed(const AnalyseContext& context, const std::string& message) {
  // An empty message means the error has already been shown, so no dialog is raised and no problem
  // is added; the caller fills the problems itself.
  if (!message.empty()) context.prompter->ShowError(message + "\n이 답안지는 저장되지 않았습니다. 리딩을 멈춥니다.");
  AnalyseResult result;
  result.stop = true;
  result.outcome = SheetOutcome::kFailed;
  if (!message.empty()) result.problems = {message};
  return result;
}

class Analysis {
 public:
  Analysis(SheetState& state, const AnalyseContext& context)
      : state_(state), context_(context), roster_(context.roster ? *context.roster : empty_roster_) {}

  AnalyseResult Run();

 private:
  // The roster loop; nullopt when the sheet goes on.
  std::optional<AnalyseResult> CheckRosterLoop();
  std::optional<AnalyseResult> CheckFieldsLoop();
  AnalyseResult DuplicatesAndStore();
  // The duplicate loop on the open table; nullopt when the key is free.
  std::optional<AnalyseResult> ResolveDuplicates(SheetTable& table);
  void CopyStoredValues(const SheetTable& table);

  DecodedSheet& sheet() { return state_.sheet(); }

  SheetState& state_;
  const AnalyseContext& context_;
  // Declared before roster_, which may refer to it.
  NameRoster empty_roster_;
  const NameRoster& roster_;
  int department_ = 0;
  int subject_mask_ = 0;
};

AnalyseResult Analysis::Run() {
  // Sampling parameters, timing marks, cell grid, a fresh problem list; decoded with 29 marks.
  state_.recognition = recognition::RecognizeSheet(state_.analysis, context_.settings);
  // Stored values left from a previous sheet are cleared before any dialog can show them.
  state_.stored = {};
  if (!state_.recognition.decoded) {
    const RejectionChoice choice = context_.dialogs->ShowRejection(state_);
    return Ended(state_, SheetOutcome::kRejected, choice == RejectionChoice::kStop);
  }
  // A department or subject mask chosen by the operator overrides what was read from the sheet.
  department_ = context_.choices.department.value_or(ParseInt(sheet().hakgwa));
  subject_mask_ = context_.choices.subject_mask.value_or(ParseInt(sheet().ungsi));

  if (context_.choices.roster_check) {
    if (auto ended = CheckRosterLoop()) return *ended;
  }
  if (auto ended = CheckFieldsLoop()) return *ended;
  return DuplicatesAndStore();
}

std::optional<AnalyseResult> Analysis::CheckRosterLoop() {
  state_.problems().Reset();
  if (CheckRoster(sheet(), department_, roster_, state_.problems())) return std::nullopt;
  // Saved corrections go on without looking the corrected number up again; NAME stays as typed.
  const CorrectionChoice choice = context_.dialogs->ShowCorrection(state_);
  // After saved corrections the roster is not checked again, and the sheet goes straight on to the
  // field checks.
  if (choice == CorrectionChoice::kSaved) return std::nullopt;
  return Ended(state_, SheetOutcome::kProblems, choice == CorrectionChoice::kStop);
}

std::optional<AnalyseResult> Analysis::CheckFieldsLoop() {
  for (int pass = 0;; ++pass) {
    state_.problems().Reset();
    CheckFields(sheet(), department_, subject_mask_, state_.problems());
    // The answers are checked once: corrections of the fields are validated again, the answers
    // the operator saved are taken as they are.
    if (pass == 0) CheckAnswers(sheet(), subject_mask_, context_.choices, state_.problems());
    if (pass == 0 && context_.choices.doubt_check) {
      const recognition::SheetRecognition& r = state_.recognition;
      CheckDoubtfulAnswers(r.grid, r.params.min_dark, subject_mask_, state_.problems());
    }
    if (state_.problems().count() == 0) return std::nullopt;
    const CorrectionChoice choice = context_.dialogs->ShowCorrection(state_);
    // A saved correction loops: the fields are checked again on the edited sheet, but pass is no
    // longer 0, so the answer and doubt checks do not run again.
    if (choice == CorrectionChoice::kSaved) continue;
    return Ended(state_, SheetOutcome::kProblems, choice == CorrectionChoice::kStop);
  }
}

void Analysis::CopyStoredValues(const SheetTable& table) {
  StoredSheet& stored = state_.stored;
  // Full width, padded with blanks, as the dialog shows them.
  stored.suhom = cp949::ToUtf8(table.FieldText(sheettable::kSuhom));
  stored.name = cp949::ToUtf8(table.FieldText(sheettable::kName));
  stored.image1 = cp949::ToUtf8(table.FieldText(sheettable::kImage1));
  // Every blank is removed from the file name: a stored image1 of "A 12  " gives "A12.jpg" in the
  // image folder.
  std::string file = stored.image1 + ".jpg";
  std::erase(file, ' ');
  stored.image_path = context_.image_folder / file;
}

std::optional<AnalyseResult> Analysis::ResolveDuplicates(SheetTable& table) {
  for (;;) {
    // Lookups use the hakbun tag selected by the caller; when no record exists under the
    // department and the current student number, the key is free.
    if (!table.Seek(sheettable::TableRecordKey(department_, sheet().suhom))) return std::nullopt;
    state_.problems().Reset();
    state_.problems().Add(kAlreadyRead);
    CopyStoredValues(table);
    const DuplicateChoice choice = context_.dialogs->ShowDuplicate(state_);
    if (choice == DuplicateChoice::kRenameStored) {
      // The dialog edits stored.suhom, which comes padded to field width, so the blanks are
      // trimmed before the clash lookup.
      const std::string renamed = std::string(TrimBlanks(state_.stored.suhom));
      if (table.Seek(sheettable::TableRecordKey(department_, renamed))) {
        context_.prompter->ShowNotice(RenameClashNotice(department_, renamed));
        continue;  // the stored sheet still holds the current key: the dialog comes back
      }
      // The clash lookup moved the record pointer, so the stored record is found again under the
      // current key before it is overwritten.
      if (table.Seek(sheettable::TableRecordKey(department_, sheet().suhom))) {
        table.AssignUtf8(sheettable::kSuhom, state_.stored.suhom);
        table.AssignUtf8(sheettable::kName, state_.stored.name);
        if (!table.Flush()) {
          return Failed(context_, "저장된 답안지의 학번을 고칠 수 없습니다: " + table.table_file().string());
        }
      }
      // The loop looks the current key up again; after a rename it is free, and the sheet goes on
      // to be stored.
      continue;
    }
    if (choice == DuplicateChoice::kRenameCurrent) {
      // The corrected sheet takes the place of the record stored under its (corrected) key.
      if (table.Seek(sheettable::TableRecordKey(department_, sheet().suhom))) {
        if (!table.Delete() || !table.Pack() || !table.Flush()) {
          return Failed(context_, "저장된 답안지를 지울 수 없습니다: " + table.table_file().string());
        }
      }
      continue;
    }
    return Ended(state_, SheetOutcome::kDuplicate, choice == DuplicateChoice::kStop);
  }
}

AnalyseResult Analysis::DuplicatesAndStore() {
  const std::filesystem::path index_file = sheettable::IndexFileFor(context_.table_file);
  // A missing or unreadable table file is created, together with its index, before the sheet is
  // stored.
  if (!FileExistsReadable(context_.table_file)) {
    if (Error error = sheettable::CreateSheetTable(context_.table_file, index_file)) return Failed(context_, error.Text());
  }
  // A table that cannot be opened fails every further sheet the same way, so the run stops.
  auto [table, error] = SheetTable::Open(context_.table_file, context_.table_options);
  if (error) {
    context_.prompter->ShowError(error);
    // The error was shown just above, so Failed gets an empty message and the problem text is set
    // here.
    AnalyseResult failed = Failed(context_, {});
    failed.problems = {error.Text()};
    return failed;
  }
  table->SelectTag(sheettable::SheetTag::kHakbun);

  if (auto ended = ResolveDuplicates(*table)) {
    sheettable::CloseSheetTable(table);
    return *ended;
  }

  FileImageWriter file_writer(context_.table_options.sync_on_close);
  // A writer supplied in the context is used instead of the local FileImageWriter.
  SheetImageWriter& writer = context_.writer ? *context_.writer : file_writer;
  const StoreResult stored =
      StoreSheet(state_.analysis, sheet(), *table, context_.image_folder, context_.clock(), writer);
  // The table is closed before a storing error is reported, so it is closed on both paths.
  sheettable::CloseSheetTable(table);
  if (stored.error) return Failed(context_, stored.error.Text());

  AnalyseResult result;
  result.outcome = SheetOutcome::kStored;
  // The key is built from the sheet as it was stored, after any corrections made in the dialogs.
  result.record_key = sheettable::TableRecordKey(department_, sheet().suhom);
  result.image_name = stored.value;
  return result;
}

}  // namespace

std::string RenameClashNotice(int department, std::string_view student_number) {
  return "해당학과(" + std::to_string(department) + ") 학번[" + std::string(student_number) +
         "]이 이미 저장되어 있습니다.";
}

AnalyseResult AnalyseSheet(SheetState& state, const AnalyseContext& context) {
  return Analysis(state, context).Run();
}

}  // namespace dapan::reading
