#pragma once
// Competition ranks and the listing orders of the scoring pass.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "grading/scoring_types.h"

namespace dapan::grading {

// Gives members[i] the rank 1 + the number of members with a higher key (95, 90, 90, 80 get
// 1, 2, 2, 4). key(i) and assign(i, rank) work on examinee indices.
template <typename Key, typename Assign>
void AssignCompetitionRanks(std::vector<int> members, Key key, Assign assign);

// Permutations of the examinee set.
struct ListingOrders {
  std::vector<int> department;                                 // department code, grade, student number
  std::vector<int> department_ranking;                         // department, then overall rank (unranked first)
  std::array<std::vector<int>, kSubjectCount> subject_department_ranking;  // department, then subject rank
  std::array<std::vector<int>, kSubjectCount> subject_ranking;             // subject rank (unranked first)
};

// Overall, department, subject and department-subject ranks; returns the ranked count.
int RankExaminees(std::vector<Examinee>& examinees, int department_count);

ListingOrders BuildListingOrders(const std::vector<Examinee>& examinees);

// --- implementation of the template ---

template <typename Key, typename Assign>
void AssignCompetitionRanks(std::vector<int> members, Key key, Assign assign) {
  std::stable_sort(members.begin(), members.end(), [&](int a, int b) { return key(a) > key(b); });
  int rank = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i == 0 || key(members[i]) != key(members[i - 1])) rank = static_cast<int>(i) + 1;
    assign(members[i], rank);
  }
}

}  // namespace dapan::grading
