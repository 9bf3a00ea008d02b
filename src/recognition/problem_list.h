#pragma once
// What is wrong with the sheet being read, as one text shown to the operator.
#include <string>
#include <string_view>
#include <vector>

namespace dapan::recognition {

class ProblemList {
 public:
  // A reset list holds no problem and the text " ".
  void Reset();
  // Appends ", " before every problem but the first.
  void Add(std::string_view problem);

  int count() const { return count_; }
  const std::string& text() const { return text_; }
  // The problems one by one, in the order added.
  const std::vector<std::string>& items() const { return items_; }

 private:
  int count_ = 0;
  std::string text_ = " ";
  std::vector<std::string> items_;
};

// The problem for a mark count other than 29 (none is added for 29).
void CheckMarkCount(int count, ProblemList& problems);

// The two problem texts of a wrong mark count.
std::string MarkCountProblem(int count);

}  // namespace dapan::recognition
