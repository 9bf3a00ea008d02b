#pragma once
// Judging one question and turning scores into letters and percentages.
#include <cstdint>

#include "grading/scoring_types.h"

namespace dapan::grading {

// Right or wrong for a response mask under the key; kNotScored when the key mask is 0.
QuestionResult MarkQuestion(const QuestionKey& key, int response);

// A from 90 points, B from 80, C from 65, D from 30, F below (score in hundredths).
char GradeLetter(int score);

// A from 90 %, B from 80, C from 65, D from 50, E from 30, F below (percent x 100).
char AreaGradeLetter(int percentage);

// score / total x 10000, printed with one decimal and truncated: 2 of 3 points gives 6666.
int AreaPercentage(int area_score, int area_total);

// The area percentage as the workbooks show it: score / total x 100 printed with "%5.1f" and
// read back (one decimal). total must not be 0.
double OneDecimalPercent(int area_score, int area_total);

// Hundredths as points.
inline double Points(std::int64_t hundredths) { return static_cast<double>(hundredths) * 0.01; }

// Total / count rounded half up, in hundredths; 0 without subjects.
int OverallAverage(int total, int count);

}  // namespace dapan::grading
