/*
 * Builds a complete, fixed demonstration exam: the answer key, comment texts per subject, area and
 * level, the department list, a roster with distinct names, earlier scores for some examinees, and
 * for each department a stack of sheets with scan options, a few of them deliberately faulty.
 * Every random choice comes from one Random seeded with a constant and drawn in a fixed order, so
 * each run yields the same exam. Adding, removing or reordering any draw changes every sheet after
 * it. Sheets are named 001.jpg onward within each department, in stack order.
 */
#include "app/demo_exam.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "answerkey/key_text.h"

namespace dapan::demo {
namespace {

using recognition::DecodedSheet;
using recognition::Ink;
using recognition::RenderOptions;
using answerkey::kRuleAll;
using answerkey::kRuleAnd;
using answerkey::kRuleOr;

// A small generator of our own, so the exam is the same with every standard library.
class Random {
 public:
  // The state starts at the seed, so equal seeds give equal sequences.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed step and mixes it with shifts and multiplies, all in
  // wrapping 64-bit arithmetic.
  std::uint64_t Bits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and divides by 2^53, so every result is a multiple of 2^-53.
  double Unit() { return static_cast<double>(Bits() >> 11) / 9007199254740992.0; }  // [0, 1)
  // For n > 0, gives 0..n-1 by taking the bits modulo n.
  int Below(int n) { return static_cast<int>(Bits() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// The department number is its position in kDepartments plus one; examinees is how many roster
// entries that department gets, absentees included.
struct DepartmentPlan {
  const char* name;
  int group;
  int examinees;
};

constexpr DepartmentPlan kDepartments[] = {
    {"국어국문학과", 1, 20}, {"영어영문학과", 1, 10}, {"사학과", 1, 8},       {"경영학과", 2, 12},
    {"경제학과", 2, 10},     {"행정학과", 2, 8},      {"수학과", 3, 10},      {"물리학과", 3, 8},
    {"화학과", 3, 8},        {"컴퓨터공학과", 4, 12}, {"전자공학과", 4, 8}, {"간호학과", 0, 6},
};

// Per subject: the answer, points, rule and area of questions 1-20. Each subject totals 100
// points; a few questions take two options, under either rule, and 국어 13 counts for everyone.
struct KeyLine {
  // Option digits, e.g. "13" for options 1 and 3, which MaskFromAnswer turns into a mask.
  const char* answer;
  // Points are kept as text and read by answerkey::ParsePoints, so values like "4.5" are allowed.
  const char* points;
  std::int8_t rule;
  std::int8_t area;
};

constexpr KeyLine kKey[3][20] = {
    {{"3", "5", kRuleAnd, 1},  {"1", "5", kRuleAnd, 1},  {"4", "5", kRuleAnd, 1},  {"2", "5", kRuleAnd, 1},
     {"5", "5", kRuleAnd, 2},  {"13", "5", kRuleAnd, 2}, {"2", "5", kRuleAnd, 2},  {"4", "5", kRuleAnd, 2},
     {"1", "5", kRuleAnd, 3},  {"3", "5", kRuleAnd, 3},  {"5", "4", kRuleAnd, 3},  {"2", "4", kRuleAnd, 3},
     {"4", "4", kRuleAll, 4},  {"1", "4", kRuleAnd, 4},  {"3", "4", kRuleAnd, 4},  {"24", "6", kRuleOr, 4},
     {"5", "6", kRuleAnd, 5},  {"2", "6", kRuleAnd, 5},  {"1", "6", kRuleAnd, 5},  {"4", "6", kRuleAnd, 5}},
    {{"2", "4.5", kRuleAnd, 1}, {"5", "4.5", kRuleAnd, 1}, {"1", "4.5", kRuleAnd, 1}, {"3", "4.5", kRuleAnd, 1},
     {"4", "4.5", kRuleAnd, 2}, {"2", "4.5", kRuleAnd, 2}, {"5", "4.5", kRuleAnd, 2}, {"1", "4.5", kRuleAnd, 2},
     {"15", "5", kRuleOr, 3},   {"3", "5", kRuleAnd, 3},   {"4", "5", kRuleAnd, 3},   {"2", "5", kRuleAnd, 3},
     {"1", "5", kRuleAnd, 4},   {"23", "5", kRuleAnd, 4},  {"5", "5", kRuleAnd, 4},   {"4", "5", kRuleAnd, 4},
     {"3", "6", kRuleAnd, 5},   {"1", "6", kRuleAnd, 5},   {"2", "6", kRuleAnd, 5},   {"5", "6", kRuleAnd, 5}},
    {{"4", "4", kRuleAnd, 1},   {"2", "4", kRuleAnd, 1},   {"5", "4", kRuleAnd, 1},   {"1", "4", kRuleAnd, 1},
     {"3", "4", kRuleAnd, 1},   {"2", "4", kRuleAnd, 2},   {"4", "4", kRuleAnd, 2},   {"1", "4", kRuleAnd, 2},
     {"5", "4", kRuleAnd, 2},   {"3", "4", kRuleAnd, 2},   {"1", "5.5", kRuleAnd, 3}, {"4", "5.5", kRuleAnd, 3},
     {"2", "5.5", kRuleAnd, 3}, {"5", "5.5", kRuleAnd, 3}, {"3", "5.5", kRuleAnd, 3}, {"1", "5.5", kRuleAnd, 4},
     {"34", "5.5", kRuleOr, 4}, {"2", "5.5", kRuleAnd, 4}, {"5", "8", kRuleAnd, 4},   {"14", "8", kRuleAnd, 4}},
};

// Area names per subject; MakeDemoExam fills kAreaNames[s][a] into comment slot a of subject s.
constexpr const char* kAreaNames[3][5] = {
    {"문법", "문학", "독서", "화법", "작문"},
    {"어휘", "문법", "듣기", "독해", "작문"},
    {"수와 연산", "방정식과 부등식", "함수", "도형", "확률과 통계"},
};

// Comment texts by level A-F: for one area, then for the subject as a whole.
constexpr const char* kAreaComments[6] = {
    "%s 영역을 깊이 이해하고 있으며 어려운 문제도 정확하게 해결합니다. 지금의 학습 습관을 꾸준히 이어 가세요.",
    "%s 영역의 기본 개념이 탄탄합니다. 실수를 줄이고 고난도 문제에 도전하면 더 높은 성취를 기대할 수 있습니다.",
    "%s 영역의 기본은 갖추었으나 응용 문제에서 어려움을 보입니다. 틀린 문제를 다시 풀며 원리를 정리해 보세요.",
    "%s 영역의 이해가 부족한 편입니다. 교과서의 핵심 개념부터 차근차근 복습하기를 권합니다.",
    "%s 영역의 기초가 많이 부족합니다. 기본 문제를 반복해서 풀며 자신감을 키워 보세요.",
    "%s 영역은 처음부터 다시 학습할 필요가 있습니다. 선생님과 상담하여 학습 계획을 세워 보세요.",
};
constexpr const char* kSubjectComments[6] = {
    "%s 성적이 매우 우수합니다. 심화 학습으로 강점을 더욱 키워 가기 바랍니다.",
    "%s 성적이 우수합니다. 취약한 영역을 보완하면 최상위권에 오를 수 있습니다.",
    "%s 성적이 보통입니다. 영역별 평어를 참고하여 부족한 부분을 집중적으로 공부하세요.",
    "%s 성적이 다소 낮습니다. 기본 개념을 정리하고 꾸준히 문제를 풀어 보세요.",
    "%s 성적이 낮은 편입니다. 기초부터 다시 다지는 학습 계획이 필요합니다.",
    "%s 학습에 많은 노력이 필요합니다. 담임 선생님과 상담하여 함께 계획을 세워 보세요.",
};

constexpr const char* kFamilyNames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                                        "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
constexpr const char* kGivenNames[] = {"민준", "서연", "도윤", "서윤", "시우", "지우", "하준", "하은", "주원", "민서",
                                       "지호", "지유", "준서", "윤서", "예준", "채원", "건우", "수아", "현우", "지민",
                                       "우진", "다은", "선우", "은서", "연우", "예은", "유준", "소율", "정우", "예린"};

// Fills the single %s of pattern with word; snprintf cuts off anything beyond 511 bytes.
std::string Format(const char* pattern, const char* word) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, word);
  return text;
}

// Zero-pads to at least two digits: 3 gives "03" and 12 gives "12".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// "2024", then the department in two digits and seq in four, so department 3, seq 7 gives
// "2024030007".
std::string StudentNumber(int department, int seq) {
  char text[32];
  std::snprintf(text, sizeof text, "2024%02d%04d", department, seq);
  return text;
}

// Copies kKey into an AnswerKey, turning each answer text into an option mask and each points text
// into the key's points value.
answerkey::AnswerKey MakeKey() {
  answerkey::AnswerKey key{};
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int q = 0; q < kQuestionCount; ++q) {
      const KeyLine& line = kKey[s][q];
      key[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)] =
          answerkey::KeyQuestion{MaskFromAnswer(line.answer), answerkey::ParsePoints(line.points), line.rule, line.area};
    }
  }
  return key;
}

// The options of a mask as a list of bits.
std::vector<int> Bits(int mask) {
  // Only the lowest kOptionCount bits are looked at; for example, mask 0b1010 gives {2, 8}.
  std::vector<int> bits;
  for (int i = 0; i < kOptionCount; ++i) {
    if (mask & (1 << i)) bits.push_back(1 << i);
  }
  return bits;
}

// An examinee's marks on one question: right or wrong as asked, never more options than the
// key has and never none, so a clean sheet passes both answer checks.
std::string Response(const answerkey::KeyQuestion& question, bool right, Random& random) {
  // The keyed options are listed once, so a right answer under kRuleOr can pick one of them.
  const std::vector<int> options = Bits(question.mask);
  // Under kRuleAll, right is ignored and one random option is marked.
  if (question.rule == kRuleAll) return AnswerFromMask(1 << random.Below(kOptionCount));
  if (right) {
    // A right answer under kRuleOr is a single keyed option 60% of the time and the full key
    // otherwise; under any other rule it is the full key.
    if (question.rule == kRuleOr && random.Unit() < 0.6) {
      return AnswerFromMask(options[static_cast<std::size_t>(random.Below(static_cast<int>(options.size())))]);
    }
    return AnswerFromMask(question.mask);
  }
  int wrong = 0;
  // A wrong answer is one option outside the key, redrawn until it misses the mask; the loop ends
  // only if the key leaves at least one option unmarked.
  do {
    wrong = 1 << random.Below(kOptionCount);
  } while (question.mask & wrong);
  return AnswerFromMask(wrong);
}

// Takes the two-digit department and the student number from the roster entry; the other fields
// are fixed or drawn, always in the order origin, sex, dong1, dong2.
DecodedSheet SheetOf(const basedata::RosterEntry& examinee, Random& random) {
  DecodedSheet sheet;
  sheet.hakgwa = TwoDigits(examinee.department);
  sheet.hak = "1";
  sheet.suhom = examinee.student_number;
  sheet.ungsi = "7";
  const double origin = random.Unit();
  // One draw picks CHUL: below 0.7 gives "1", 0.7 up to 0.9 gives "2", and the rest gives "3".
  sheet.chul = origin < 0.7 ? "1" : origin < 0.9 ? "2" : "3";
  sheet.sex = random.Below(2) == 0 ? "1" : "2";
  sheet.dong1 = random.Unit() < 0.9 ? "1" : "2";
  sheet.dong2 = random.Unit() < 0.8 ? "1" : "2";
  return sheet;
}

// Answers with a chance of `ability` per question of being right.
void Answer(DecodedSheet& sheet, const answerkey::AnswerKey& key, double ability, Random& random) {
  // Each question takes one Unit draw for right or wrong, plus whatever Response draws, so the
  // number of draws depends on the outcomes.
  for (std::size_t s = 0; s < 3; ++s) {
    for (std::size_t q = 0; q < 20; ++q) {
      sheet.answers[s][q] = Response(key[s][q], random.Unit() < ability, random);
    }
  }
}

// A scanner's everyday variation: pencils of different darkness, now and then a smudge; a
// third of the sheets went in slightly turned and shifted, a fifth carry scanner noise.
RenderOptions ScanOptions(std::uint32_t seed, Random& random) {
  RenderOptions options;
  options.seed = seed;
  // All five values are drawn whether or not the sheet is askew, so later draws stay in step
  // either way; rotation lies in [-0.4, 0.4) and each shift in [-8, 8).
  const bool askew = random.Unit() < 0.35;
  const double rotation = (random.Unit() - 0.5) * 0.8;
  const double shift_x = (random.Unit() - 0.5) * 16;
  const double shift_y = (random.Unit() - 0.5) * 16;
  if (askew) {
    options.rotation = rotation;
    options.shift_x = shift_x;
    options.shift_y = shift_y;
  }
  options.noise = random.Unit() < 0.2 ? 3 : 0;
  // Darkness lies in [0.72, 0.95); partial is 0.03 for every sheet.
  options.darkness = 0.72 + 0.23 * random.Unit();
  options.partial = 0.03;
  options.smudges = random.Unit() < 0.2 ? 1 : 0;
  return options;
}

}  // namespace

std::string DemoExam::FolderName(int department) const {
  // department is 1-based and indexes departments from 0, so department 3 gives "03_" followed by
  // the third department's name.
  return TwoDigits(department) + "_" + departments[static_cast<std::size_t>(department - 1)].name;
}

std::string DemoExam::PdfName() const { return FolderName(pdf_department) + ".pdf"; }

DemoExam MakeDemoExam() {
  DemoExam exam;
  Random random(20240315);
  exam.threshold = 70;
  exam.key = MakeKey();
  exam.pdf_department = 1;

  // comments[s][area][level] holds the area texts in slots 0..4 and the subject-wide text in slot
  // 5, one per level.
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int level = 0; level < 6; ++level) {
      for (int area = 0; area < 5; ++area) {
        exam.comments[static_cast<std::size_t>(s)][static_cast<std::size_t>(area)][static_cast<std::size_t>(level)] =
            Format(kAreaComments[level], kAreaNames[s][area]);
      }
      exam.comments[static_cast<std::size_t>(s)][5][static_cast<std::size_t>(level)] =
          Format(kSubjectComments[level], kSubjectWords[s]);
    }
  }

  // Names: every examinee a different one.
  std::set<std::string> used;
  // Draws a family and a given name until the pair is new; there are 600 pairs for the 120 roster
  // names, so it finishes.
  auto new_name = [&] {
    for (;;) {
      std::string name = std::string(kFamilyNames[random.Below(std::size(kFamilyNames))]) +
                         kGivenNames[random.Below(std::size(kGivenNames))];
      if (used.insert(name).second) return name;
    }
  };

  // Scan seeds count up from 1000, one for each sheet rendered, latecomer and duplicate included,
  // so adding a sheet shifts every later seed.
  std::uint32_t seed = 1000;
  for (int d = 1; d <= static_cast<int>(std::size(kDepartments)); ++d) {
    const DepartmentPlan& plan = kDepartments[d - 1];
    exam.departments.push_back({d, plan.name, plan.group});
    std::vector<DemoSheet> stack;
    for (int seq = 1; seq <= plan.examinees; ++seq) {
      // Roster entries and earlier scores are made for absent examinees too; they only get no
      // sheet.
      basedata::RosterEntry examinee{d, StudentNumber(d, seq), new_name()};
      exam.roster.push_back(examinee);
      // Ability lies in [0.35, 0.95).
      const double ability = 0.35 + 0.6 * random.Unit();
      if (seq % 3 == 1) {  // an earlier exam's scores for every third examinee
        basedata::PreviousScores previous{examinee.student_number, {}};
        for (std::string& score : previous.scores) {
          // Scores centre on 100 × ability, ±10, and are rounded and clamped to 5..100. For
          // example, ability 0.8 with a draw of 0.65 gives 80 + 3 = 83; adding 0.5 gives 83.5,
          // which truncates to 83.
          const double value = 100 * ability + (random.Unit() - 0.5) * 20;
          score = std::to_string(std::clamp(static_cast<int>(value + 0.5), 5, 100));
        }
        exam.previous.push_back(previous);
      }
      // Absentees leave no sheet and take no further draws.
      if ((d == 8 && seq == 5) || (d == 11 && seq == 3)) continue;  // absent

      DemoSheet sheet;
      sheet.department = d;
      sheet.content = SheetOf(examinee, random);
      Answer(sheet.content, exam.key, ability, random);
      sheet.options = ScanOptions(seed++, random);
      // The special cases run after the normal answers and scan options, so those draws are still
      // taken and the stream stays the same for everyone after.
      if (d == 1 && seq == 1) {  // knows everything: 100 in every subject
        // Answering again with ability 1.0 overwrites every answer with a right one.
        Answer(sheet.content, exam.key, 1.0, random);
      } else if (d == 1 && seq == 2) {  // 국어 all right, 영어 all wrong, 수학 questions 1-10 right
        for (std::size_t q = 0; q < 20; ++q) {
          sheet.content.answers[0][q] = Response(exam.key[0][q], true, random);
          sheet.content.answers[1][q] = Response(exam.key[1][q], false, random);
          sheet.content.answers[2][q] = Response(exam.key[2][q], q < 10, random);
        }
      } else if (d == 1 && seq == 7) {
        sheet.fault = SheetFault::kDoubleMark;
        // The key for 국어 question 7 is option 2, so "24" adds a second mark.
        sheet.content.answers[0][6] = "24";  // question 7 has one correct option
      } else if (d == 2 && seq == 4) {
        sheet.fault = SheetFault::kDepartmentMismatch;
        // The sheet's department field reads 03, while the sheet sits in department 2's stack.
        sheet.content.hakgwa = TwoDigits(3);
      } else if (d == 6 && seq == 5) {
        sheet.fault = SheetFault::kMissingTimingMark;
        sheet.options.missing_mark = 9;
      } else if (d == 7 && (seq == 2 || seq == 6 || seq == 9)) {
        sheet.fault = SheetFault::kBlueInk;
        sheet.options.ink = Ink::kBlue;
      }
      stack.push_back(sheet);

      // The latecomer's sheet follows seq 6 directly, so in department 4 it is 007.jpg and seq 7
      // moves to 008.jpg. Its entry, numbered "2024040099", is never added to exam.roster.
      if (d == 4 && seq == 6) {  // a latecomer the roster does not know yet
        DemoSheet latecomer;
        latecomer.department = d;
        latecomer.fault = SheetFault::kNotOnRoster;
        latecomer.content = SheetOf(basedata::RosterEntry{d, StudentNumber(d, 99), ""}, random);
        Answer(latecomer.content, exam.key, 0.7, random);
        latecomer.options = ScanOptions(seed++, random);
        stack.push_back(latecomer);
      }
    }
    if (d == 5) {  // the third sheet went through the scanner twice
      // Copies the stack's third sheet with new scan options and puts it last, so department 5 has
      // 11 sheets and the copy is 011.jpg.
      DemoSheet again = stack[2];
      again.fault = SheetFault::kDuplicate;
      again.options = ScanOptions(seed++, random);
      stack.push_back(again);
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
      char file[32];
      // Numbering restarts in each department: 001.jpg, 002.jpg and so on, in stack order.
      std::snprintf(file, sizeof file, "%03d.jpg", static_cast<int>(i + 1));
      stack[i].file = file;
      exam.sheets.push_back(stack[i]);
    }
  }
  return exam;
}

}  // namespace dapan::demo
