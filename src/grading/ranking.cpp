/*
 * Gives examinees their competition ranks and builds the permutations the listings are printed in.
 * RankExaminees groups the examinee indices by department once, then runs AssignCompetitionRanks
 * over the overall, department, subject and department-subject member lists, writing each rank
 * back into the examinee. BuildListingOrders reads those ranks through stable sorts, so it has to
 * run after RankExaminees. Ties keep table order.
 */
#include "grading/ranking.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace dapan::grading {

int RankExaminees(std::vector<Examinee>& examinees, int department_count) {
  const int n = static_cast<int>(examinees.size());
  auto at = [&](int i) -> Examinee& { return examinees[static_cast<std::size_t>(i)]; };

  // Examinees of each department 1..N, in table order.
  std::vector<std::vector<int>> by_department(static_cast<std::size_t>(department_count) + 1);
  // Only examinees with at least one counted subject join the overall ranking; the others are not
  // assigned an overall rank here.
  std::vector<int> ranked;
  for (int i = 0; i < n; ++i) {
    const int d = at(i).department_number;
    // An examinee whose department number lies outside 1..department_count joins no department
    // list, so it gets no department or department-subject rank.
    if (d >= 1 && d <= department_count) by_department[static_cast<std::size_t>(d)].push_back(i);
    if (at(i).subjects_counted > 0) ranked.push_back(i);
  }
  auto average = [&](int i) { return at(i).overall_average; };
  AssignCompetitionRanks(ranked, average, [&](int i, int r) { at(i).overall_rank = r; });

  for (int d = 1; d <= department_count; ++d) {
    std::vector<int> members;
    for (int i : by_department[static_cast<std::size_t>(d)]) {
      // Department ranks take members with a nonzero overall average, a test separate from the
      // subjects_counted one used for the overall ranks.
      if (at(i).overall_average != 0) members.push_back(i);
    }
    AssignCompetitionRanks(members, average, [&](int i, int r) { at(i).department_rank = r; });
  }

  for (int s = 0; s < kSubjectCount; ++s) {
    auto took = [&](int i) { return at(i).took[s]; };
    auto score = [&](int i) { return at(i).subject_score[s]; };
    std::vector<int> takers;
    for (int i = 0; i < n; ++i) {
      if (took(i)) takers.push_back(i);
    }
    AssignCompetitionRanks(takers, score, [&](int i, int r) { at(i).subject_rank[s] = r; });
    for (int d = 1; d <= department_count; ++d) {
      std::vector<int> members;
      for (int i : by_department[static_cast<std::size_t>(d)]) {
        if (took(i)) members.push_back(i);
      }
      AssignCompetitionRanks(members, score, [&](int i, int r) { at(i).department_subject_rank[s] = r; });
    }
  }
  return static_cast<int>(ranked.size());
}

namespace {

// Sorts the identity permutation by an integer key, highest first; equal keys keep table order.
template <typename Key>
std::vector<int> OrderByKeyDescending(int n, Key key) {
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) > key(b); });
  return order;
}

// Sorts by department number ascending, then rank ascending. Department 2 rank 3 gives 98 000 000
// + 99 997 = 98 099 997, above rank 4's 98 099 996, and rank 0 gives 98 100 000, so it leads its
// department. Departments stay apart while 100 000 - rank stays within 0..999 999.
std::int64_t DepartmentRankKey(int department_number, int rank) {
  return (100 - static_cast<std::int64_t>(department_number)) * 1'000'000 + (100'000 - rank);
}

}  // namespace

ListingOrders BuildListingOrders(const std::vector<Examinee>& examinees) {
  const int n = static_cast<int>(examinees.size());
  auto at = [&](int i) -> const Examinee& { return examinees[static_cast<std::size_t>(i)]; };
  ListingOrders orders;

  std::vector<std::string> text_keys(examinees.size());
  // The three fields are joined without a separator and compared byte by byte.
  for (int i = 0; i < n; ++i) text_keys[static_cast<std::size_t>(i)] = at(i).department + at(i).grade + at(i).student;
  orders.department.resize(examinees.size());
  std::iota(orders.department.begin(), orders.department.end(), 0);
  std::stable_sort(orders.department.begin(), orders.department.end(), [&](int a, int b) {
    return text_keys[static_cast<std::size_t>(a)] < text_keys[static_cast<std::size_t>(b)];
  });

  orders.department_ranking = OrderByKeyDescending(
      n, [&](int i) { return DepartmentRankKey(at(i).department_number, at(i).overall_rank); });
  for (int s = 0; s < kSubjectCount; ++s) {
    orders.subject_department_ranking[s] = OrderByKeyDescending(
        n, [&](int i) { return DepartmentRankKey(at(i).department_number, at(i).subject_rank[s]); });
    // Rank 1 gets 99 999 and sorts before rank 2, while a rank of 0 gets 100 000 and comes before
    // both.
    orders.subject_ranking[s] = OrderByKeyDescending(n, [&](int i) { return 100'000 - at(i).subject_rank[s]; });
  }
  return orders;
}

}  // namespace dapan::grading
