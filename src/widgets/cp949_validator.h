#pragma once
// Limits an edit box to a number of code-page-949 bytes (what the table and the settings
// count), refusing characters that code page lacks.
#include <QValidator>

namespace dapan::ui {

class Cp949LengthValidator : public QValidator {
 public:
  Cp949LengthValidator(std::size_t max_bytes, QObject* parent) : QValidator(parent), max_bytes_(max_bytes) {}
  State validate(QString& input, int& pos) const override;

 private:
  std::size_t max_bytes_;
};

}  // namespace dapan::ui
