/*
 * Builds a random exam for the grading benchmarks: an answer key for every question, a group for
 * each of 99 departments, and the requested number of sheets. The generator has the fixed seed 7,
 * so every call with the same size returns the same input and runs can be compared.
 */
#pragma once
// A random exam of a given size: keys, sheets spread over 99 departments.
#include <random>
#include <string>

#include "grading/scoring_pass.h"

namespace dapan::bench {

inline dapan::grading::ScoringInput RandomExam(int sheets) {
  using namespace dapan::grading;
  std::mt19937 rng(7);
  ScoringInput input;
  for (auto& subject : input.keys) {
    for (auto& q : subject) {
      // The first field is a single bit from 1 to 16. The third and fourth fields are small values
      // below 3 and below 6.
      q = {1 << (rng() % 5), 500, static_cast<std::int8_t>(rng() % 3), static_cast<std::int8_t>(rng() % 6)};
    }
  }
  input.department_groups.resize(99);
  for (auto& g : input.department_groups) g = static_cast<int>(rng() % 6);
  for (int i = 0; i < sheets; ++i) {
    SheetRecord s;
    // Departments 1 to 99 are written as two digits: d = 7 gives "07" and d = 42 gives "42".
    const int d = 1 + static_cast<int>(rng() % 99);
    s.hakgwa = {static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10)};
    s.hak = "1";
    // Consecutive numbers, so every sheet has a different student number.
    s.suhom = std::to_string(2019000000 + i);
    s.ungsi = std::to_string(rng() % 8);
    s.sex = std::to_string(1 + rng() % 2);
    s.chul = std::to_string(1 + rng() % 3);
    s.city = std::to_string(1 + rng() % 4);
    for (auto& subject : s.answers) {
      // Each answer is built from one of the four single-bit masks 1, 2, 4 or 8.
      for (auto& answer : subject) answer = AnswerFromMask(1 << (rng() % 4));
    }
    input.sheets.push_back(std::move(s));
  }
  return input;
}

}  // namespace dapan::bench
