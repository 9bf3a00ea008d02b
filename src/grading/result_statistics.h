#pragma once
// Aggregate figures gathered during the scoring pass: per department, per attribute value, per
// department group, area percentages and score distributions. Department index 0 holds all
// departments together; 1..N follow the department table.
#include <array>
#include <cstdint>
#include <vector>

#include "grading/scoring_types.h"

namespace dapan::grading {

struct ScoreStatistics {
  int count = 0;
  std::int64_t sum = 0;
  int average = 0;         // sum / count truncated, hundredths
  double deviation = 0.0;  // points
};

struct GroupStatistics {
  int count = 0;
  std::int64_t sum = 0;
  double deviation = 0.0;  // points; printing uses sum / count for the mean
};

struct AreaSum {
  int count = 0;
  std::int64_t sum = 0;  // percent x 100
};

enum Attribute { kSex = 0, kOrigin = 1, kResidence = 2, kAttributes = 3 };
// The value that collects every value of an attribute: sex 1-2 → 3, origin 1-3 → 4, residence 1-4 → 5.
inline constexpr std::array<int, kAttributes> kAttributeTotal = {3, 4, 5};
inline constexpr int kGroups = 5;         // department groups 1..5; 6 = all groups
inline constexpr int kAllGroups = 6;
inline constexpr int kAllOrigins = 4;     // origin area statistics: origins 1..3, 4 = all
inline constexpr int kAllAreas = 6;       // area slots 1..5, 6 = all areas
inline constexpr int kBands = 11;         // 10-point bands 0..10; slot 11 = total
inline constexpr int kBandTotal = 11;
inline constexpr int kAllSubjects = 3;    // distribution: subjects 0..2, 3 = all three

struct ResultStatistics {
  int departments = 0;  // N
  // [d][subject]
  std::vector<std::array<ScoreStatistics, kSubjectCount>> department;
  // [d][attribute][value 0..total][subject]; value 0 is a blank field
  std::vector<std::array<std::array<std::array<ScoreStatistics, kSubjectCount>, 6>, kAttributes>> attribute;
  // [group 1..6][subject]
  std::array<std::array<GroupStatistics, kSubjectCount>, kAllGroups + 1> group{};
  // [d][subject][area 1..5]
  std::vector<std::array<std::array<std::int64_t, kReportedAreas + 1>, kSubjectCount>> department_area_sum;
  // [origin 1..4][subject][area slot 1..6]
  std::array<std::array<std::array<AreaSum, kAllAreas + 1>, kSubjectCount>, kAllOrigins + 1> origin_area{};
  // [d][subject 0..3][band 0..11]; only examinees of departments 1..N
  std::vector<std::array<std::array<int, kBandTotal + 1>, kAllSubjects + 1>> distribution;

  ResultStatistics() : ResultStatistics(0) {}
  explicit ResultStatistics(int department_count);
};

// department_groups[d - 1] is the group number (0 = none) of department d.
class StatisticsGatherer {
 public:
  StatisticsGatherer(ResultStatistics& stats, const std::vector<int>& department_groups)
      : stats_(stats), groups_(department_groups) {}

  // After an examinee's subjects are marked.
  void GatherExaminee(const Examinee& examinee);
  // After the examinee's area percentages exist; area_totals[s][a] are the key's area points.
  void GatherAreaPercentages(const Examinee& examinee,
                             const std::array<std::array<int, kAreaCodes>, kSubjectCount>& area_totals);
  // Once the whole examinee set is read.
  void GatherDistributionAndGroups(const std::vector<Examinee>& examinees);
  // Averages and standard deviations.
  void FinishStatistics(const std::vector<Examinee>& examinees);

 private:
  // The department index an examinee counts under besides 0, or 0 when outside 1..N.
  int DepartmentIndex(const Examinee& examinee) const;
  int GroupOf(const Examinee& examinee) const;

  ResultStatistics& stats_;
  const std::vector<int>& groups_;
};

// The attribute value of an examinee: the field's integer value; a blank is 0; values outside
// 0..total-1 return -1 (they count under the total value only).
int AttributeValue(const Examinee& examinee, Attribute attribute);

// (x / 100 - A / 100) x 10 / D + 50 with the all-departments figures of the subject; 0 when D is 0.
double SubjectStandardScore(const ResultStatistics& stats, int subject, int score);
// (v / 100 - M) x 10 / S + 50 with M the mean of the three subject averages and S the mean of the
// three deviations (subjects without takers enter with 0); 0 when S is 0.
double OverallStandardScore(const ResultStatistics& stats, int overall_average);
// 100 - rank / count x 100; 100 when count is 0.
double PercentileValue(int rank, int count);

}  // namespace dapan::grading
