// The whole analysis of a page, on rendered sheets, with the dialogs answered by a script.
#include "reading/analyse_sheet.h"

#include <gtest/gtest.h>

#include "reading_fixture.h"
#include "recognition/image_files.h"

namespace dapan::reading {
namespace {

using testing::CleanContent;
using testing::Joined;
using testing::ReadingTest;
using Kind = ScriptedDialogs::Kind;

// Adds nothing to ReadingTest. Each test drives that fixture's Read helper, its scripted dialogs
// and its clock (now), and inspects the records, image folder and table file it sets up.
class AnalyseSheetTest : public ReadingTest {};

// A sheet that passes every check is stored with no dialog. Its image name joins the department,
// the student number, month and day, then hour, minute and millisecond of the fixture clock: 05,
// 1234567, 0308 and 1425123 here.
TEST_F(AnalyseSheetTest, CleanSheetIsStoredWithImageAndRecord) {
  const AnalyseResult result = Read(CleanContent());
  ASSERT_EQ(result.outcome, SheetOutcome::kStored) << (result.problems.empty() ? "" : result.problems[0]);
  EXPECT_FALSE(result.stop);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(result.record_key, "051234567");
  EXPECT_EQ(result.image_name, "05_1234567_0308_1425123");
  // CleanContent sets no name, so the stored name can only come from the roster lookup.
  EXPECT_EQ(state.sheet().name, "홍길동") << "NAME from the roster";

  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].hakgwa, "05");
  EXPECT_EQ(records[0].suhom, "1234567");
  EXPECT_EQ(records[0].name, "홍길동");
  EXPECT_EQ(records[0].ungsi, "7");
  // ox1 holds the first subject's answers in the text form ResponseText gives.
  EXPECT_EQ(records[0].ox1, ResponseText(CleanContent().answers[0]));
  EXPECT_EQ(records[0].image1, "05_1234567_0308_1425123");

  // The stored image is the analysis image as a JPEG that a decoder reads back at its size.
  const recognition::DecodedImage jpeg = recognition::ReadImageFile(image_folder / "05_1234567_0308_1425123.jpg");
  ASSERT_TRUE(jpeg.ok()) << jpeg.error.Text();
  ASSERT_EQ(jpeg.pages.size(), 1u);
  // The decoded size equals the analysis image held in state, so the JPEG is written at that
  // image's size.
  EXPECT_EQ(jpeg.pages[0].width, state.analysis.width());
  EXPECT_EQ(jpeg.pages[0].height, state.analysis.height());
}

// One missing timing mark fails the mark count. The sheet is rejected whichever answer is given;
// the answer only decides whether reading stops.
TEST_F(AnalyseSheetTest, WrongMarkCountIsRejectedBeforeTheTable) {
  recognition::RenderOptions missing;
  missing.missing_mark = 12;
  for (RejectionChoice answer : {RejectionChoice::kNext, RejectionChoice::kStop}) {
    dialogs.Queue(answer);
    const AnalyseResult result = Read(CleanContent(), missing);
    EXPECT_EQ(result.outcome, SheetOutcome::kRejected);
    EXPECT_EQ(result.stop, answer == RejectionChoice::kStop);
    ASSERT_FALSE(result.problems.empty());
    EXPECT_EQ(result.problems[0], recognition::MarkCountProblem(28));
  }
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::kRejection);
  // Each Read is one more sheet, so the second dialog reports sheet counter 2.
  EXPECT_EQ(dialogs.shown()[1].sheet_counter, 2);
  EXPECT_FALSE(std::filesystem::exists(table_file)) << "a rejected sheet never opens the table";
  // Neither answer leaves an image in the folder either.
  EXPECT_TRUE(ImageFiles().empty());
}

// A turn of 1.5 degrees at 98 % scale still reads the same answers. A turn of 3 degrees is beyond
// the limit the message quotes, so that sheet is rejected.
TEST_F(AnalyseSheetTest, TurnedSheetsAreStoredOrRejectedWithTheTurn) {
  recognition::RenderOptions turned;
  turned.rotation = 1.5;
  turned.scale = 0.98;
  const AnalyseResult read = Read(CleanContent(), turned);
  ASSERT_EQ(read.outcome, SheetOutcome::kStored) << Joined(read.problems);
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].ox1, ResponseText(CleanContent().answers[0]));

  recognition::RenderOptions too_far;
  too_far.rotation = -3;
  dialogs.Queue(RejectionChoice::kNext);
  // A different student number keeps this sheet from being a duplicate of the one just stored, so
  // the turn is its only problem.
  const AnalyseResult rejected = Read(CleanContent("7654321"), too_far);
  EXPECT_EQ(rejected.outcome, SheetOutcome::kRejected);
  ASSERT_EQ(rejected.problems.size(), 1u);
  EXPECT_EQ(rejected.problems[0], "기울어짐 3.0° (2.5°까지 읽음, 용지를 바로 놓고 다시 스캔)");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::kRejection);
  // The rejected sheet adds no record.
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(AnalyseSheetTest, StudentNumberChecksOnRenderedSheets) {
  // Seven digits pass; a gap between marked digits is "학번".
  EXPECT_EQ(Read(CleanContent("1234567")).outcome, SheetOutcome::kStored);
  // With the roster check off, the gapped number is failed only by its own check and not also by a
  // roster lookup.
  context.choices.roster_check = false;
  const AnalyseResult gap = Read(CleanContent("123 4567"));
  EXPECT_EQ(gap.outcome, SheetOutcome::kProblems);
  EXPECT_EQ(gap.problems, std::vector<std::string>{"학번"});
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::kCorrection);
  // Only the first, clean sheet was stored; a sheet left with problems adds no record.
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(AnalyseSheetTest, EmptyStudentNumberFailsOnlyTheRoster) {
  // Saved corrections go on without a second lookup; the fields then pass and NAME stays as typed.
  dialogs.Queue([](SheetState& s) {
    s.sheet().name = "손님";
    return CorrectionChoice::kSaved;
  });
  // An empty number cannot be in the roster, so that is the only item shown. Saving then stores
  // the sheet.
  const AnalyseResult result = Read(CleanContent(""));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(Joined(dialogs.shown()[0].items), "등록된 학과 학번이 아닙니다.");
  ASSERT_EQ(result.outcome, SheetOutcome::kStored);
  // With no student number, the empty field still sits between two underscores: 05, empty, 0308,
  // 1425123.
  EXPECT_EQ(result.image_name, "05__0308_1425123");
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].name, "손님");
}

TEST_F(AnalyseSheetTest, DepartmentAndSubjectsAgainstTheChoices) {
  struct Case {
    std::optional<int> department, subjects;
    // The items the correction dialog is expected to list. An empty string means the sheet is
    // stored with no dialog.
    const char* problems;
  } const cases[] = {
      {0, 7, "학과코드틀림"},          // no department selected
      {5, 3, "응시과목틀림"},          // the sheet marks all three subjects
      {std::nullopt, std::nullopt, ""},  // taken from the sheet itself: both pass
  };
  // Roster lookup is off, so only the department and subject checks can produce items.
  context.choices.roster_check = false;
  for (const Case& c : cases) {
    // A nullopt choice leaves the value to be taken from the sheet itself, so it cannot disagree
    // with it.
    context.choices.department = c.department;
    context.choices.subject_mask = c.subjects;
    // Cleared for each case, so the size check below counts only this read's dialog.
    dialogs.ClearShown();
    const AnalyseResult result = Read(CleanContent());
    if (*c.problems == '\0') {
      EXPECT_EQ(result.outcome, SheetOutcome::kStored);
      continue;
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(Joined(dialogs.shown()[0].items), c.problems);
    EXPECT_EQ(result.outcome, SheetOutcome::kProblems);
  }
}

TEST_F(AnalyseSheetTest, DoubleMarkAgainstTheKey) {
  recognition::DecodedSheet content = CleanContent();
  // Subject 1 question 7 is marked with options 2 and 4; subject 2 question 4 with 1, 3 and 5.
  content.answers[0][6] = "24";
  content.answers[1][3] = "135";
  context.choices.subject_mask = 7;
  content.ungsi = "5";  // 영어 not taken: its double mark is stored, never reported
  // Mask 5 takes subjects 1 and 3, matching the sheet's ungsi 5. So only the subject 1 double mark
  // is reported.
  context.choices.subject_mask = 5;

  const AnalyseResult one = Read(content);
  // The item reads subject_question, then the marked options in brackets.
  EXPECT_EQ(one.problems, std::vector<std::string>{"1_7번(24)"});
  EXPECT_EQ(one.outcome, SheetOutcome::kProblems);

  // Setting the key of that question to 2, one of its marked options, lets the same sheet be
  // stored.
  context.choices.correct_options[0][6] = 2;
  const AnalyseResult two = Read(content);
  ASSERT_EQ(two.outcome, SheetOutcome::kStored);
  // The first read, left with problems, stored nothing, so this is the only record.
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].ungsi, "5");
}

// Small ticks on the answers of 국어 5, 영어 2 and 수학 9: read as marked, but doubtful.
TEST_F(AnalyseSheetTest, DoubtfulAnswersOfTickedSubjectsInTheFirstPass) {
  recognition::DecodedSheet content = CleanContent();
  content.ungsi = "5";  // 영어 not taken: its doubtful answer is never reported
  context.choices.subject_mask = 5;
  recognition::RenderOptions ticks;
  // s and q count from 1. The tick goes on the option the clean answer holds. For s 1, q 5,
  // answers[0][4] is 1 + (4 + 0) % 5 = 5, so the tick is on option 5 of row 5.
  for (auto [s, q] : {std::pair{1, 5}, {2, 2}, {3, 9}}) {
    const int option = content.answers[s - 1][q - 1][0] - '0';
    ticks.faint.push_back({recognition::AnswerMark(s, option), recognition::AnswerRow(q), recognition::Faint::kPartial, 0.1});
  }
  // Saved unchanged: the fields pass and the answers are not checked again.
  dialogs.Queue(CorrectionChoice::kSaved);
  const AnalyseResult checked = Read(content, ticks);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, Kind::kCorrection);
  // Subject 2 is not taken, so its tick is not listed. Each doubtful answer shows ? in place of
  // the marked options.
  EXPECT_EQ(Joined(dialogs.shown()[0].items), "1_5번(?), 3_9번(?)");
  ASSERT_EQ(checked.outcome, SheetOutcome::kStored);
  EXPECT_EQ(state.sheet().answers, content.answers) << "ticks are read as marks";

  // With the doubt check off, the same ticks raise no dialog.
  context.choices.doubt_check = false;
  dialogs.ClearShown();
  // A new student number keeps this read from being a duplicate of the sheet just stored.
  content.suhom = "7654321";
  EXPECT_EQ(Read(content, ticks).outcome, SheetOutcome::kStored);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AnalyseSheetTest, CorrectionsAreValidatedAgainButAnswersAreNot) {
  recognition::DecodedSheet content = CleanContent();
  // A blank grade fails its field check, and 12 is a double mark on subject 3 question 1.
  content.hak = " ";
  content.answers[2][0] = "12";
  // Counts the scripted corrections that actually ran, so both queued answers are known to be
  // used.
  int shown = 0;
  // First save changes nothing: only the field problem comes back. Second save fixes it.
  dialogs.Queue([&](SheetState&) { ++shown; return CorrectionChoice::kSaved; });
  dialogs.Queue([&](SheetState& s) {
    ++shown;
    s.sheet().hak = "3";
    return CorrectionChoice::kSaved;
  });
  const AnalyseResult result = Read(content);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(Joined(dialogs.shown()[0].items), "학년, 3_1번(12)");
  EXPECT_EQ(Joined(dialogs.shown()[1].items), "학년") << "the answers are not checked again";
  EXPECT_EQ(result.outcome, SheetOutcome::kStored);
  EXPECT_EQ(shown, 2);
}

TEST_F(AnalyseSheetTest, CorrectionDialogSkipOrStop) {
  // Department 7 disagrees with the sheet's 05, so each read opens the correction dialog. It is
  // answered skip the first time and stop the second.
  context.choices.department = 7;
  dialogs.Queue(CorrectionChoice::kSkip);
  dialogs.Queue(CorrectionChoice::kStop);
  const AnalyseResult skip = Read(CleanContent());
  const AnalyseResult stop = Read(CleanContent());
  // Skipping leaves the sheet with its problems and does not stop. Neither read creates the table
  // file.
  EXPECT_EQ(skip.outcome, SheetOutcome::kProblems);
  EXPECT_FALSE(skip.stop);
  EXPECT_TRUE(stop.stop);
  EXPECT_FALSE(std::filesystem::exists(table_file));
}

TEST_F(AnalyseSheetTest, DuplicateSkipStopAndStoredValues) {
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  // Moves the clock, so the repeat is read at a different time than the stored sheet.
  now.millisecond = 500;
  dialogs.Queue(DuplicateChoice::kSkip);
  dialogs.Queue(DuplicateChoice::kStop);
  const AnalyseResult skip = Read(CleanContent());
  EXPECT_EQ(skip.outcome, SheetOutcome::kDuplicate);
  EXPECT_EQ(skip.problems, std::vector<std::string>{"이미 리딩 한 답안지입니다."});
  EXPECT_FALSE(skip.stop);
  // Answered stop, the second repeat sets stop.
  EXPECT_TRUE(Read(CleanContent()).stop);

  // The duplicate dialog is given the stored record's values as the table holds them.
  const auto& stored = dialogs.shown()[0].stored;
  // Text fields come back padded with trailing spaces to their column width.
  EXPECT_EQ(stored.suhom, "1234567   ") << "full width";
  EXPECT_EQ(stored.name, "홍길동" + std::string(14, ' '));
  // image_path joins the image folder with the stored image name and .jpg.
  EXPECT_EQ(stored.image_path, image_folder / "05_1234567_0308_1425123.jpg");
  // Neither answer adds a record or an image.
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(ImageFiles().size(), 1u);
}

TEST_F(AnalyseSheetTest, RenameCurrentWithoutChangeReplacesTheStoredRecord) {
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  // One minute later, so the new image is 1426123 where the stored one was 1425123.
  now.minute = 26;
  dialogs.Queue(DuplicateChoice::kRenameCurrent);
  const AnalyseResult result = Read(CleanContent());
  ASSERT_EQ(result.outcome, SheetOutcome::kStored);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  // Still one record, now pointing at the new image: the record under the same key is rewritten.
  EXPECT_EQ(records[0].image1, "05_1234567_0308_1426123");
  // The replaced sheet's image stays in the folder.
  EXPECT_EQ(ImageFiles(), (std::vector<std::string>{"05_1234567_0308_1425123.jpg", "05_1234567_0308_1426123.jpg"}));
}

TEST_F(AnalyseSheetTest, RenameCurrentToAFreeNumberKeepsBoth) {
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  // The new image takes its student number from the renamed sheet and its time from this
  // millisecond: 05_7654321_0308_1425124.
  now.millisecond = 124;
  dialogs.Queue([](SheetState& s) {
    s.sheet().suhom = "7654321";
    s.sheet().name = "김철수";
    return DuplicateChoice::kRenameCurrent;
  });
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  const auto records = Records();
  // The new number is free, so both sheets are kept, in the order they were stored.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].suhom, "7654321");
  EXPECT_EQ(records[1].name, "김철수");
  EXPECT_EQ(records[1].image1, "05_7654321_0308_1425124");
}

TEST_F(AnalyseSheetTest, RenameStoredToAFreeNumberThenStore) {
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  now.millisecond = 999;
  // Renames the stored record out of the way; the current sheet then takes 1234567.
  dialogs.Queue([](SheetState& s) {
    s.stored.suhom = "9999999";
    s.stored.name = "박영수";
    return DuplicateChoice::kRenameStored;
  });
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  // Only one dialog: after the rename, the current sheet no longer collides.
  EXPECT_EQ(dialogs.shown().size(), 1u);
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].suhom, "9999999");
  EXPECT_EQ(records[0].name, "박영수");
  EXPECT_EQ(records[0].image1, "05_1234567_0308_1425123") << "the stored image keeps its name";
  EXPECT_EQ(records[1].suhom, "1234567");
  EXPECT_EQ(records[1].image1, "05_1234567_0308_1425999");
  auto table = sheettable::SheetTable::Open(table_file).value;
  table->SelectTag(sheettable::SheetTag::kHakbun);
  // Seeking on the student-number tag with department plus new number finds the renamed record.
  EXPECT_TRUE(table->Seek("059999999")) << "the index follows the renamed key";
}

TEST_F(AnalyseSheetTest, RenameStoredOntoATakenNumberShowsTheNotice) {
  ASSERT_EQ(Read(CleanContent("7654321")).outcome, SheetOutcome::kStored);
  now.millisecond = 200;
  // Two sheets are now stored, 7654321 and 1234567, so renaming the stored 1234567 to 7654321
  // collides.
  ASSERT_EQ(Read(CleanContent()).outcome, SheetOutcome::kStored);
  dialogs.Queue([](SheetState& s) {
    s.stored.suhom = "7654321";
    return DuplicateChoice::kRenameStored;
  });
  // This second answer, given after the notice, ends the repeat as a duplicate.
  dialogs.Queue(DuplicateChoice::kSkip);
  const AnalyseResult result = Read(CleanContent());
  EXPECT_EQ(result.outcome, SheetOutcome::kDuplicate);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, "notice");
  // The notice names the department and the number already stored.
  EXPECT_EQ(prompter.shown()[0].text, "해당학과(5) 학번[7654321]이 이미 저장되어 있습니다.");
  EXPECT_EQ(dialogs.shown().size(), 2u) << "the dialog comes back";
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].suhom, "1234567") << "nothing renamed";
}

TEST_F(AnalyseSheetTest, SheetsInTheSameMinuteOrMillisecondKeepTheirImages) {
  context.choices.roster_check = false;
  ASSERT_EQ(Read(CleanContent("1000001")).outcome, SheetOutcome::kStored);
  now.millisecond = 124;
  ASSERT_EQ(Read(CleanContent("1000002")).outcome, SheetOutcome::kStored);
  // The same sheet again in the same millisecond, replacing the stored one: its image keeps
  // the first file and takes the next free name.
  dialogs.Queue(DuplicateChoice::kRenameCurrent);
  // Same number and same millisecond as the sheet just stored, so that image name is taken and _2
  // is appended. The earlier image stays.
  const AnalyseResult same = Read(CleanContent("1000002"));
  ASSERT_EQ(same.outcome, SheetOutcome::kStored);
  EXPECT_EQ(same.image_name, "05_1000002_0308_1425124_2");
  EXPECT_EQ(ImageFiles(), (std::vector<std::string>{"05_1000001_0308_1425123.jpg", "05_1000002_0308_1425124.jpg",
                                                    "05_1000002_0308_1425124_2.jpg"}));
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].image1, "05_1000001_0308_1425123");
  // The replaced record now points at the suffixed image.
  EXPECT_EQ(records[1].image1, "05_1000002_0308_1425124_2");
}

TEST(SheetImageName, MonthDayHourMinuteMilliseconds) {
  recognition::DecodedSheet sheet;
  sheet.hakgwa = "05";
  sheet.suhom = "1234567";
  // Month 3 and day 8 become 0308. Hour 14, minute 25 and millisecond 123 become 1425123, with the
  // millisecond always in three digits.
  EXPECT_EQ(SheetImageName(sheet, {3, 8, 14, 25, 123}), "05_1234567_0308_1425123");
  sheet.hakgwa = " 5";
  sheet.suhom = "12 4";
  // Blanks are dropped from both fields. Millisecond 7 is padded to 007 after hour and minute
  // 0000.
  EXPECT_EQ(SheetImageName(sheet, {12, 31, 0, 0, 7}), "5_124_1231_0000007") << "blanks removed";
  sheet.suhom = "../../x";
  // Each slash becomes an underscore, so the name cannot point into another folder.
  EXPECT_EQ(SheetImageName(sheet, {12, 31, 0, 0, 7}), "5_.._.._x_1231_0000007") << "no way out of the folder";
}

}  // namespace
}  // namespace dapan::reading
