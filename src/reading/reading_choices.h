#pragma once
// What the operator chose in the reading window and what it loaded when it opened: the checks
// every sheet is held against.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "answerkey/answer_key.h"
#include "basedata/base_data.h"

namespace dapan::reading {

// Per subject and question, how many options the answer key marks correct (0..5).
using CorrectOptionCounts = std::array<std::array<int, kQuestionCount>, kSubjectCount>;

CorrectOptionCounts CountCorrectOptions(const answerkey::AnswerKey& key);

struct ReadingChoices {
  // The selected department's code (0: none selected). nullopt takes each sheet's own HAKGWA,
  // so the department check always passes (the command line without --department).
  std::optional<int> department = 0;
  // 1 국어 + 2 영어 + 4 수학 ticked. nullopt takes each sheet's own UNGSI.
  std::optional<int> subject_mask = 7;
  bool roster_check = true;  // "명단에서 학번 비교 검사"
  bool blank_check = true;   // "공백검사": unanswered exam questions of ticked subjects
  bool multi_check = true;   // "중복검사": more marks than the key has correct options
  bool doubt_check = true;   // "애매한 표기 검사": answers with a doubtful cell (faint marks)
  CorrectOptionCounts correct_options{};
};

// The name roster as the analysis looks it up: the record key (department, student number) to
// the name; the first row with a key wins.
class NameRoster {
 public:
  NameRoster() = default;
  explicit NameRoster(const std::vector<basedata::RosterEntry>& entries);

  // The name for the key, or nullptr.
  const std::string* Find(const std::string& key) const;
  std::size_t size() const { return names_.size(); }

 private:
  std::unordered_map<std::string, std::string> names_;
};

}  // namespace dapan::reading
