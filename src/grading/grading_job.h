#pragma once
// One grading job from the exam's files: read the key and the sheets, score them with the base
// data, write the results workbook. Shared by the grading window and the command line.
#include <optional>

#include "basedata/base_data.h"
#include "grading/results_workbook.h"
#include "grading/scoring_pass.h"

namespace dapan::grading {

// Reads and scores the exam; nullopt (after the open messages) when the key or table cannot be
// read. Shows "최대 인원 초과" when more sheets were stored than can be scored.
std::optional<ScoringResult> ScoreExam(const ExamWorkspace& workspace, const basedata::BaseData& base, Prompter& prompter);

}  // namespace dapan::grading
