#pragma once
// One scanning run: the pages of a page source taken one at a time, each analysed (dialogs
// included) before the next, and what they came to counted. The reading window hands it the
// pages its pump delivers and supplies real dialogs, a prompter that shows message boxes and a
// report that fills its grid; `dapan-cli read` lets it read the whole source with scripted
// dialogs and a report that prints JSON lines.
#include "reading/analyse_sheet.h"
#include "reading/page_sources.h"
#include "reading/reading_state.h"

namespace dapan::reading {

// What the pages of a run came to.
struct RunTally {
  int stored = 0;
  int rejected = 0;
  int problems = 0;
  int duplicate = 0;
  int unreadable = 0;
  int failed = 0;
  bool stopped = false;  // a dialog or a failure ended the run before the source did

  // Every page taken, unreadable ones included.
  int pages() const { return stored + rejected + problems + duplicate + unreadable + failed; }
};

// What the caller shows of each page.
class RunReport {
 public:
  virtual ~RunReport() = default;
  // A file or page that could not be read; the run goes on.
  virtual void Unreadable(const SourcePage& page) = 0;
  // A page analysed; for a stored sheet, state.sheet() is what was stored.
  virtual void Analysed(const SourcePage& page, const AnalyseResult& result, const SheetState& state) = 0;
};

class ReadingRun {
 public:
  // The context's references (roster, dialogs, prompter, writer) and the report must outlive
  // the run. The sheet counter starts at 1.
  ReadingRun(AnalyseContext context, RunReport& report);

  // What the next page is analysed with; the reading window sets its settings and choices from
  // the controls before each page.
  AnalyseContext& context() { return context_; }

  // Analyses one page (or reports it unreadable), counts it and moves the sheet counter on.
  // False when the run is to end after this page.
  bool Take(const SourcePage& page);
  // The same, letting the page's own image go as soon as the analysis image is made.
  bool Take(SourcePage&& page);

  // Takes every page of the source until its end or until a page ends the run.
  void ReadAll(PageSource& source);

  const RunTally& tally() const { return tally_; }
  // The number of the next page ("%d번째 답안지").
  int sheet_counter() const { return state_.sheet_counter; }
  SheetState& state() { return state_; }

 private:
  bool Analyse(const SourcePage& page);

  AnalyseContext context_;
  RunReport& report_;
  SheetState state_;
  RunTally tally_;
};

}  // namespace dapan::reading
