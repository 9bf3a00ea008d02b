#pragma once
// One report card: the data column K of the first sheet of a copy of "성적표_blank.xlsx", from
// which the template's formulas build the printed card.
#include <filesystem>
#include <string>

#include "basedata/base_data.h"
#include "grading/cell_sink.h"
#include "grading/scoring_pass.h"
#include "grading/workbook_layout.h"

namespace dapan::grading {

inline constexpr int kReportCardColumn = 10;  // K
inline constexpr const char* kSchoolName = "솔마루대학교";

// Exam rounds as the main menu numbers them.
inline constexpr int kFirstRound = 0;   // "1차시험"
inline constexpr int kSecondRound = 1;  // "2차시험"

// Writes the data column of examinee e (an index into result.examinees) in the round's layout.
void WriteReportCard(const ScoringResult& result, int e, const basedata::BaseData& base, int exam_round, CellSink& sink);

// <report-card folder>/<department>_<student number>_<name>_성적표.xlsx. Characters that would
// leave the folder ('/', NUL) are replaced by '_' so a name can never point elsewhere.
std::filesystem::path ReportCardFile(const std::filesystem::path& folder, const Examinee& examinee);

}  // namespace dapan::grading
