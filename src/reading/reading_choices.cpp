/*
 * Precomputes what each sheet is checked against: the number of options the key marks correct for
 * every subject and question, and a map from record key to roster name.
 */
#include "reading/reading_choices.h"

namespace dapan::reading {

CorrectOptionCounts CountCorrectOptions(const answerkey::AnswerKey& key) {
  CorrectOptionCounts counts{};
  for (int s = 0; s < kSubjectCount; ++s) {
    // The count comes from the key's option mask through OptionCount.
    for (int q = 0; q < kQuestionCount; ++q) counts[s][q] = answerkey::OptionCount(key[s][q].mask);
  }
  return counts;
}

NameRoster::NameRoster(const std::vector<basedata::RosterEntry>& entries) {
  names_.reserve(entries.size());
  for (const basedata::RosterEntry& entry : entries) names_.emplace(entry.Key(), entry.name);  // first one kept
}

// Points into the map, so the pointer stays valid while this roster lives unchanged.
const std::string* NameRoster::Find(const std::string& key) const {
  const auto it = names_.find(key);
  return it == names_.end() ? nullptr : &it->second;
}

}  // namespace dapan::reading
