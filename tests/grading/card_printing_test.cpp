// Report cards through LibreOffice and a private CUPS daemon: batches printed in order, a card
// LibreOffice cannot read named and left out, its PDFs reused for the one-PDF file.
#include <gtest/gtest.h>

#include <cctype>

#include "grading/card_print_queue.h"
#include "grading/cards_pdf.h"
#include "grading/print_service.h"
#include "grading/run_program.h"
#include "private_cups.h"
#include "base/prompter.h"
#include "spreadsheet/workbook.h"
#include "support/temp_dir.h"

namespace dapan::grading {
namespace {

using dapan::testing::PrivateCups;
using dapan::testing::TempDir;

// "카드00", "카드01", ... as they appear in a text.
std::vector<std::string> CardNames(const std::string& text) {
  // Each occurrence of the word is kept only when two ASCII digits follow it, and the search
  // resumes one byte later. "카드05_성적표.xlsx" gives "카드05", "카드123" gives "카드12", and "카드5" is
  // skipped.
  const std::string word = "카드";
  std::vector<std::string> names;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t digits = at + word.size();
    if (digits + 2 <= text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) &&
        std::isdigit(static_cast<unsigned char>(text[digits + 1]))) {
      names.push_back(text.substr(at, word.size() + 2));
    }
  }
  return names;
}

// The page count pdfinfo gives.
int PageCount(const std::filesystem::path& pdf) {
  // The pdfinfo output is searched for "Pages:". atoi skips the spaces after the six-character
  // label, and -1 means the line was absent.
  const std::string info = RunProgram({"pdfinfo", pdf.string()}, true).output;
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Pads to two digits: 5 gives "카드05", 11 gives "카드11".
std::string CardName(int i) { return "카드" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// Report cards showing only their name; card `damaged` is not a workbook at all.
std::vector<std::filesystem::path> MakeCards(const TempDir& dir, int count, int damaged) {
  std::vector<std::filesystem::path> cards;
  for (int i = 0; i < count; ++i) {
    const std::filesystem::path card = dir / (CardName(i) + "_성적표.xlsx");
    if (i == damaged) {
      // The file starts like a zip archive but is cut short, so it cannot be read as a workbook.
      dapan::testing::WriteFile(card, "PK\x03\x04 cut short");
    } else {
      std::filesystem::copy_file(DAPAN_TEMPLATES_DIR "/성적표_blank.xlsx", card);
      spreadsheet::Workbook book;
      EXPECT_FALSE(book.Load(card));
      book.GetSheet(0)->WriteText(0, 10, CardName(i));
      EXPECT_FALSE(book.Save(card));
    }
    cards.push_back(card);
  }
  return cards;
}

TEST(CardPrinting, DamagedCardIsNamedTheOthersArePrintedInOrderAndJoinedWithoutConvertingAgain) {
  PrivateCups cups;
  // The test is skipped when the CUPS tools are missing, but a daemon that is present and fails to
  // start fails it.
  if (cups.unavailable()) GTEST_SKIP() << "CUPS or cups-pdf is not installed";
  ASSERT_TRUE(cups.started());
  TempDir dir;
  // Twelve cards with card 5 damaged, so eleven names are expected, in order.
  const auto cards = MakeCards(dir, 12, 5);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    if (i != 5) expected.push_back(CardName(i));
  }

  CardPdfs pdfs;
  ScriptedPrompter prompter;
  std::vector<int> batches;
  int printed = 0;
  {
    // With batches of five, the callback gets the running count of printed cards after each batch.
    // That is 5 after cards 0-4, 9 after cards 5-9 (card 5 not converted) and 11 after cards
    // 10-11. The queue lives in a block, so it is destroyed before the spool is read.
    CardPrintQueue queue(pdfs, {.print = true, .batch_size = 5}, prompter, {}, [&](int done) { batches.push_back(done); });
    for (const auto& card : cards) queue.Add(card);
    printed = queue.Finish();
  }
  EXPECT_EQ(printed, 11);
  EXPECT_EQ(batches, (std::vector<int>{5, 9, 11}));
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, "error");
  EXPECT_EQ(prompter.shown()[0].text, CardNotConvertedMessage(cards[5]));
  EXPECT_NE(prompter.shown()[0].text.find("카드05_성적표.xlsx"), std::string::npos);

  // One job a batch, every card once, in order.
  const std::vector<std::string> documents = cups.SpooledTexts();
  // One spooled job per batch.
  ASSERT_EQ(documents.size(), 3u);
  std::vector<std::string> spooled;
  for (const auto& text : documents) {
    for (auto& name : CardNames(text)) spooled.push_back(name);
  }
  EXPECT_EQ(spooled, expected);

  // The one-PDF file takes the printed PDFs: nothing left to convert, the damaged card not named again.
  std::vector<std::pair<int, int>> steps;
  const auto joined = dir / "모두.pdf";
  // pdfs already holds the eleven converted cards, so joining reports a single step of 11 done out
  // of 12 and shows no second error.
  EXPECT_EQ(WriteCardsPdf(pdfs, cards, joined, prompter, {}, [&](int done, int total) { steps.emplace_back(done, total); }),
            CardsPdfResult::kWritten);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{11, 12}}));
  EXPECT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(PageCount(joined), 11);
  EXPECT_EQ(CardNames(RunProgram({"pdftotext", "-enc", "UTF-8", joined.string(), "-"}, true).output), expected);
}

// Runs without CUPS. With a batch size of 3, seven cards report 0 before converting, then 3, 6 and
// 7 done.
TEST(CardPrinting, OnePdfOfCardsNotConvertedBeforeAndAStopBetweenBatches) {
  TempDir dir;
  const auto cards = MakeCards(dir, 7, -1);
  CardPdfs pdfs;
  ScriptedPrompter prompter;
  const auto file = dir / "모두.pdf";
  std::vector<int> done_steps;
  EXPECT_EQ(WriteCardsPdf(pdfs, cards, file, prompter, {}, [&](int done, int) { done_steps.push_back(done); }, 3),
            CardsPdfResult::kWritten);
  EXPECT_EQ(done_steps, (std::vector<int>{0, 3, 6, 7}));
  EXPECT_TRUE(prompter.shown().empty());
  EXPECT_EQ(PageCount(file), 7);
  EXPECT_EQ(CardNames(RunProgram({"pdftotext", "-enc", "UTF-8", file.string(), "-"}, true).output).size(), 7u);
  // No file named like a temporary companion of 모두.pdf may remain after writing.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("모두.pdf.")) << "temporary file left: " << entry.path();
  }

  // Stopped after the first batch: no file, the earlier one left as it was.
  const auto before = std::filesystem::last_write_time(file);
  // A fresh CardPdfs converts everything again. The stop is requested at the first report with
  // done above 0, which comes after cards 0-2. Card 3 is therefore never converted, and the
  // existing file keeps its time.
  CardPdfs fresh;
  std::stop_source stop;
  EXPECT_EQ(WriteCardsPdf(fresh, cards, file, prompter, stop.get_token(),
                          [&](int done, int) {
                            if (done > 0) stop.request_stop();
                          },
                          3),
            CardsPdfResult::kStopped);
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  EXPECT_EQ(fresh.PdfOf(cards[2]) != nullptr, true);
  EXPECT_EQ(fresh.PdfOf(cards[3]), nullptr);
}

}  // namespace
}  // namespace dapan::grading
