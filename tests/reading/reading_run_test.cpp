// A reading run over a stack of pages: each page analysed in turn, unreadable ones told and
// skipped, the outcomes counted, and the run ended by the page whose dialog says stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "reading/reading_run.h"
#include "reading_fixture.h"

namespace dapan::reading::testing {
namespace {

// The scanned page of a sheet, as a page source delivers it.
SourcePage Scanned(const recognition::DecodedSheet& content, const recognition::RenderOptions& options = {}) {
  const recognition::RenderedSheet rendered = recognition::RenderSheet(content, options);
  SourcePage page;
  page.file = "stack.tif";
  page.image = recognition::Page::Allocate(rendered.page.width(), rendered.page.height(), recognition::PixelFormat::kBgr24);
  for (int y = 0; y < rendered.page.height(); ++y) {
    std::memcpy(page.image.Row(y), rendered.page.Row(y), static_cast<std::size_t>(rendered.page.width()) * 3);
  }
  return page;
}

SourcePage Unreadable(std::string message) {
  SourcePage page;
  page.file = "broken.jpg";
  page.error = MakeError(ErrorCode::kWrongFormat, page.file.string(), std::move(message), {});
  return page;
}

class StackSource : public PageSource {
 public:
  explicit StackSource(std::vector<SourcePage> pages)
      : pages_(std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end())) {}
  std::optional<SourcePage> Next() override {
    if (pages_.empty()) return std::nullopt;
    SourcePage page = std::move(pages_.front());
    pages_.pop_front();
    return page;
  }
  void Cancel() override {}
  std::size_t left() const { return pages_.size(); }

 private:
  std::deque<SourcePage> pages_;
};

// What the run reported, one line per page.
class Lines : public RunReport {
 public:
  void Unreadable(const SourcePage& page) override { lines.push_back("unreadable " + page.error.message); }
  void Analysed(const SourcePage&, const AnalyseResult& result, const SheetState& state) override {
    std::string line = std::string(OutcomeName(result.outcome)) + " #" + std::to_string(state.sheet_counter);
    if (result.outcome == SheetOutcome::kStored) line += " " + state.sheet().suhom;
    lines.push_back(line);
  }
  std::vector<std::string> lines;
};

class ReadingRunTest : public ReadingTest {};

TEST_F(ReadingRunTest, PagesAreTakenInTurnUntilADialogStopsTheRun) {
  recognition::RenderOptions torn;
  torn.missing_mark = 3;
  std::vector<SourcePage> pages;
  pages.push_back(Scanned(CleanContent("1234567")));
  pages.push_back(Unreadable("읽을 수 없는 파일"));
  pages.push_back(Scanned(CleanContent("7654321")));
  pages.push_back(Scanned(CleanContent("1111111"), torn));  // rejected: its notice stops the run
  pages.push_back(Scanned(CleanContent("1111111")));         // never read
  StackSource source(std::move(pages));
  dialogs.Queue(RejectionChoice::kStop);

  Lines report;
  ReadingRun run(context, report);
  EXPECT_EQ(run.sheet_counter(), 1);
  run.ReadAll(source);

  EXPECT_EQ(source.left(), 1u) << "nothing is read after the stop";
  const RunTally& tally = run.tally();
  EXPECT_EQ(tally.pages(), 4);
  EXPECT_EQ(tally.stored, 2);
  EXPECT_EQ(tally.unreadable, 1);
  EXPECT_EQ(tally.rejected, 1);
  EXPECT_EQ(tally.problems + tally.duplicate + tally.failed, 0);
  EXPECT_TRUE(tally.stopped);
  // The unreadable page has its number too: the rejected sheet is the fourth.
  EXPECT_EQ(report.lines, (std::vector<std::string>{"stored #1 1234567", "unreadable 읽을 수 없는 파일", "stored #3 7654321", "rejected #4"}));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].sheet_counter, 4);
  EXPECT_EQ(run.sheet_counter(), 5);
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_TRUE(run.state().analysis.empty()) << "the page's image is let go";
}

TEST_F(ReadingRunTest, TheChoicesOfEachPageAreTheContextsAsItStandsThen) {
  Lines report;
  ReadingRun run(context, report);
  EXPECT_TRUE(run.Take(Scanned(CleanContent("1234567"))));
  run.context().choices.department = 7;  // the operator picks another department between pages
  EXPECT_TRUE(run.Take(Scanned(CleanContent("7654321"))));
  EXPECT_EQ(run.tally().stored, 1);
  EXPECT_EQ(run.tally().problems, 1) << "학과코드틀림, given up in the scripted dialog";
  EXPECT_FALSE(run.tally().stopped);
}

}  // namespace
}  // namespace dapan::reading::testing
