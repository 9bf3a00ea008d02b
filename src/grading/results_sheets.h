#pragma once
// The cells of the grading-results workbook: per-examinee answer lists and right/wrong charts,
// per-question rates, department, attribute and group statistics, score distributions, ranking
// lists and previous scores, each on its sheet of the template.
#include <string>
#include <vector>

#include "grading/cell_sink.h"
#include "grading/item_sheets.h"
#include "grading/workbook_layout.h"
#include "grading/scoring_pass.h"

namespace dapan::grading {

struct ResultsContext {
  // Department table entries "%02d. %s", department d at [d - 1].
  std::vector<std::string> department_labels;
  // Examinees whose overall average reaches this many points are listed on the threshold sheet.
  double score_threshold = 0.0;
};

// The label lists of the one-character fields (index = the field's integer value).
std::string OriginLabel(const std::string& field);
std::string SexLabel(const std::string& field);
std::string ResidenceLabel(const std::string& field);

// The department table entry whose first two characters give the number, else empty.
std::string DepartmentLabel(const std::vector<std::string>& labels, int department_number);

// Department labels and score threshold of the base data.
ResultsContext ResultsContextFrom(const basedata::BaseData& base);

// Writes every sheet of the workbook, in sheet order, the item analysis last.
void WriteResultsSheets(const ScoringResult& result, const ResultsContext& context, CellSink& sink);

}  // namespace dapan::grading
