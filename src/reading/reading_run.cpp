/*
 * Passes each page through the analysis in turn: the page becomes the half-size analysis image, is
 * analysed, counted in the tally and reported, and then the sheet counter moves on.
 */
#include "reading/reading_run.h"

#include "recognition/halve.h"

namespace dapan::reading {

ReadingRun::ReadingRun(AnalyseContext context, RunReport& report) : context_(std::move(context)), report_(report) {}

bool ReadingRun::Take(const SourcePage& page) {
  if (!page.ok()) {
    ++tally_.unreadable;
    report_.Unreadable(page);
    // An unreadable page still moves the counter, so numbers keep pace with pages taken, and it
    // never stops the run.
    ++state_.sheet_counter;
    return true;
  }
  state_.analysis = recognition::MakeAnalysisImage(page.image.view());
  return Analyse(page);
}

bool ReadingRun::Take(SourcePage&& page) {
  if (!page.ok()) return Take(static_cast<const SourcePage&>(page));
  state_.analysis = recognition::MakeAnalysisImage(page.image.view());
  // Frees the full-size page before any dialog opens, so only the analysis image is held.
  page.image = {};  // only the analysis image is needed from here on
  return Analyse(page);
}

bool ReadingRun::Analyse(const SourcePage& page) {
  const AnalyseResult result = AnalyseSheet(state_, context_);
  switch (result.outcome) {
    case SheetOutcome::kStored: ++tally_.stored; break;
    case SheetOutcome::kRejected: ++tally_.rejected; break;
    case SheetOutcome::kProblems: ++tally_.problems; break;
    case SheetOutcome::kDuplicate: ++tally_.duplicate; break;
    case SheetOutcome::kFailed: ++tally_.failed; break;
  }
  report_.Analysed(page, result, state_);
  // Advanced after the report, so the report sees this page's number.
  ++state_.sheet_counter;
  state_.analysis = {};
  if (result.stop) tally_.stopped = true;
  return !result.stop;
}

void ReadingRun::ReadAll(PageSource& source) {
  while (auto page = source.Next()) {
    // The loop stops after a page that ends the run; the source itself is not cancelled here.
    if (!Take(std::move(*page))) break;
  }
}

}  // namespace dapan::reading
