/*
 * Gathers score statistics over the examinees and derives standard scores and percentiles from
 * them. StatisticsGatherer fills one ResultStatistics in passes: GatherExaminee adds counts and
 * sums per department and attribute value, GatherAreaPercentages sums area percentages, and
 * GatherDistributionAndGroups counts score bands and group sums. FinishStatistics turns the sums
 * into truncated averages and then population deviations, reading the averages and group sums the
 * earlier passes leave, so it comes last. Index 0 of every per-department table holds all
 * departments together.
 */
#include "grading/result_statistics.h"

#include <cmath>

#include "base/text.h"

namespace dapan::grading {

// Each per-department table gets departments + 1 rows, so indices 1..N address the departments and
// 0 the total.
ResultStatistics::ResultStatistics(int department_count)
    : departments(department_count),
      department(static_cast<std::size_t>(department_count) + 1),
      attribute(static_cast<std::size_t>(department_count) + 1),
      department_area_sum(static_cast<std::size_t>(department_count) + 1),
      distribution(static_cast<std::size_t>(department_count) + 1) {
  for (auto& d : department_area_sum) {
    for (auto& s : d) s.fill(0);
  }
  for (auto& d : distribution) {
    for (auto& s : d) s.fill(0);
  }
}

int AttributeValue(const Examinee& examinee, Attribute attribute) {
  const std::string& field = attribute == kSex ? examinee.sex
                             : attribute == kOrigin ? examinee.origin
                                                    : examinee.residence;
  const int value = ParseInt(field);
  // Slot kAttributeTotal[attribute] is the total slot, so a valid value stays below it; -1 makes
  // the examinee count in the total slot only.
  return value >= 0 && value < kAttributeTotal[attribute] ? value : -1;
}

int StatisticsGatherer::DepartmentIndex(const Examinee& examinee) const {
  const int d = examinee.department_number;
  // A department number outside the table falls back to 0, which ForDepartments counts under all
  // departments only.
  return d >= 1 && d <= stats_.departments ? d : 0;
}

int StatisticsGatherer::GroupOf(const Examinee& examinee) const {
  const int d = DepartmentIndex(examinee);
  if (d == 0) return 0;
  // groups_ is indexed from 0 for department 1, and a group outside 1..kGroups counts as no group.
  const int g = groups_[static_cast<std::size_t>(d - 1)];
  return g >= 1 && g <= kGroups ? g : 0;
}

namespace {

void Add(ScoreStatistics& s, int score) {
  ++s.count;
  s.sum += score;
}

// Department indices an examinee counts under: its own and 0, each once. An examinee whose
// department lies outside the table counts once, under 0 only.
template <typename F>
void ForDepartments(int d, F f) {
  f(0);
  if (d != 0) f(d);
}

}  // namespace

void StatisticsGatherer::GatherExaminee(const Examinee& examinee) {
  const int d = DepartmentIndex(examinee);
  for (int s = 0; s < kSubjectCount; ++s) {
    if (!examinee.took[s]) continue;
    const int x = examinee.subject_score[s];
    ForDepartments(d, [&](int dd) {
      Add(stats_.department[dd][s], x);
      for (int a = 0; a < kAttributes; ++a) {
        const int v = AttributeValue(examinee, static_cast<Attribute>(a));
        // An invalid value (-1) skips its own slot but still counts in the attribute's total slot.
        if (v >= 0) Add(stats_.attribute[dd][a][v][s], x);
        Add(stats_.attribute[dd][a][kAttributeTotal[a]][s], x);
      }
    });
  }
}

void StatisticsGatherer::GatherAreaPercentages(
    const Examinee& examinee, const std::array<std::array<int, kAreaCodes>, kSubjectCount>& area_totals) {
  const int d = DepartmentIndex(examinee);
  const int origin = ParseInt(examinee.origin);
  for (int s = 0; s < kSubjectCount; ++s) {
    if (!examinee.took[s]) continue;
    for (int a = 1; a <= kReportedAreas; ++a) {
      // An area with no points in this subject is left out of every sum and count.
      if (area_totals[s][a] == 0) continue;
      const int p = examinee.area_percentage[s][a];
      ForDepartments(d, [&](int dd) { stats_.department_area_sum[dd][s][a] += p; });
      auto add = [&](int o, int slot) {
        ++stats_.origin_area[o][s][slot].count;
        stats_.origin_area[o][s][slot].sum += p;
      };
      // An origin outside 1..3 counts under "all origins" only.
      if (origin >= 1 && origin < kAllOrigins) {
        add(origin, a);
        add(origin, kAllAreas);
      }
      add(kAllOrigins, a);
      add(kAllOrigins, kAllAreas);
    }
  }
}

void StatisticsGatherer::GatherDistributionAndGroups(const std::vector<Examinee>& examinees) {
  for (const Examinee& e : examinees) {
    const int d = DepartmentIndex(e);
    const int g = GroupOf(e);
    for (int s = 0; s < kSubjectCount; ++s) {
      if (!e.took[s]) continue;
      const int x = e.subject_score[s];
      // Scores are in hundredths, so a band spans 10 points: 7850 falls in band 7, and a negative
      // score gives -1 and no band.
      const int band = x >= 0 ? x / 1000 : -1;
      // Unlike the statistics, the distribution leaves out examinees of a department outside
      // the table: their sheets count in no department's bands, nor in the all-departments row.
      if (d != 0 && band >= 0 && band < kBands) {
        ForDepartments(d, [&](int dd) {
          auto& dist = stats_.distribution[dd];
          ++dist[s][band];
          ++dist[s][kBandTotal];
          ++dist[kAllSubjects][band];
          ++dist[kAllSubjects][kBandTotal];
        });
      }
      // Group sums take every score of an examinee in a group, including scores that fall outside
      // the bands.
      if (g != 0) {
        for (int gg : {g, kAllGroups}) {
          ++stats_.group[gg][s].count;
          stats_.group[gg][s].sum += x;
        }
      }
    }
  }
}

void StatisticsGatherer::FinishStatistics(const std::vector<Examinee>& examinees) {
  auto finish_average = [](ScoreStatistics& st) {
    // Integer division truncates: a sum of 23 450 over 3 gives 7816. A zero count leaves the
    // average as it was.
    if (st.count != 0) st.average = static_cast<int>(st.sum / st.count);
  };
  for (auto& d : stats_.department) {
    for (auto& st : d) finish_average(st);
  }
  for (auto& d : stats_.attribute) {
    for (auto& a : d) {
      for (auto& v : a) {
        for (auto& st : v) finish_average(st);
      }
    }
  }

  // Sums of squared differences, in the same shape as the figures they belong to.
  using Squares = std::array<double, kSubjectCount>;
  std::vector<Squares> department_sq(stats_.department.size(), Squares{});
  std::vector<std::array<std::array<Squares, 6>, kAttributes>> attribute_sq(stats_.attribute.size());
  for (auto& d : attribute_sq) {
    for (auto& a : d) a.fill(Squares{});
  }
  std::array<Squares, kAllGroups + 1> group_sq{};

  auto square = [](int x, double mean) {
    // The difference is taken in points: 7850 against a mean of 7000 gives 8.5, squared 72.25.
    const double diff = x / 100.0 - mean / 100.0;
    return diff * diff;
  };
  for (const Examinee& e : examinees) {
    const int d = DepartmentIndex(e);
    const int g = GroupOf(e);
    for (int s = 0; s < kSubjectCount; ++s) {
      if (!e.took[s]) continue;
      const int x = e.subject_score[s];
      ForDepartments(d, [&](int dd) {
        const ScoreStatistics& st = stats_.department[dd][s];
        // A zero average adds no squares, so that figure's deviation stays 0.
        if (st.average != 0) department_sq[dd][s] += square(x, st.average);
        for (int a = 0; a < kAttributes; ++a) {
          const int v = AttributeValue(e, static_cast<Attribute>(a));
          for (int vv : {v, kAttributeTotal[a]}) {
            if (vv < 0) continue;
            const ScoreStatistics& at = stats_.attribute[dd][a][vv][s];
            if (at.average != 0) attribute_sq[dd][a][vv][s] += square(x, at.average);
          }
        }
      });
      if (g != 0) {
        for (int gg : {g, kAllGroups}) {
          const GroupStatistics& gs = stats_.group[gg][s];
          // Group means are doubles taken from the sums, not truncated like the department
          // averages; a zero sum adds nothing.
          if (gs.count != 0 && gs.sum != 0) {
            group_sq[gg][s] += square(x, static_cast<double>(gs.sum) / gs.count);
          }
        }
      }
    }
  }

  // The deviation is the population deviation over the count: squares of 72.25 over 1 give 8.5,
  // and no takers give 0.
  auto deviation = [](double squares, int count) { return count == 0 ? 0.0 : std::sqrt(squares / count); };
  for (std::size_t d = 0; d < stats_.department.size(); ++d) {
    for (int s = 0; s < kSubjectCount; ++s) {
      auto& st = stats_.department[d][s];
      st.deviation = deviation(department_sq[d][s], st.count);
      for (int a = 0; a < kAttributes; ++a) {
        for (int v = 0; v <= kAttributeTotal[a]; ++v) {
          auto& at = stats_.attribute[d][a][v][s];
          at.deviation = deviation(attribute_sq[d][a][v][s], at.count);
        }
      }
    }
  }
  for (int g = 1; g <= kAllGroups; ++g) {
    for (int s = 0; s < kSubjectCount; ++s) {
      auto& gs = stats_.group[g][s];
      gs.deviation = deviation(group_sq[g][s], gs.count);
    }
  }
}

double SubjectStandardScore(const ResultStatistics& stats, int subject, int score) {
  const ScoreStatistics& all = stats.department[0][subject];
  if (all.deviation == 0.0) return 0.0;
  // The score is 50 + 10 × (score - mean) / deviation, in points: 8000 against a mean of 7000 with
  // deviation 5 gives 70. A zero deviation gives 0.
  return (score / 100.0 - all.average / 100.0) * 10.0 / all.deviation + 50.0;
}

double OverallStandardScore(const ResultStatistics& stats, int overall_average) {
  double mean = 0.0;
  double deviation = 0.0;
  for (int s = 0; s < kSubjectCount; ++s) {
    mean += stats.department[0][s].average;
    deviation += stats.department[0][s].deviation;
  }
  // Dividing by 300 turns hundredths into points and averages over three subjects. Averages of
  // 7000, 6000 and 8000 give 70, deviations of 6, 9 and 12 give 9, and an overall 7900 then scores
  // (79 - 70) × 10 / 9 + 50 = 60.
  mean /= 300.0;
  deviation /= 3.0;
  if (deviation == 0.0) return 0.0;
  return (overall_average / 100.0 - mean) * 10.0 / deviation + 50.0;
}

double PercentileValue(int rank, int count) {
  // Nobody to rank among: rank ÷ count counts as 0, as on the subject lists.
  if (count == 0) return 100.0;
  // Rank 1 of 200 gives 99.5, rank 200 gives 0 and a rank of 0 gives 100.
  return 100.0 - static_cast<double>(rank) / count * 100.0;
}

}  // namespace dapan::grading
