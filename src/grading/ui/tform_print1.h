#pragma once
// The grading window: created by the main menu for one job, it does the job when it is shown
// and then closes itself. Output mode 1 scores every stored sheet and writes the
// grading-results workbook; mode 3 writes (and prints) the report cards.
#include <QDialog>

#include "base/exam_workspace.h"
#include "basedata/base_data.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace dapan::ui {

class TFormPrint1 : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultsWorkbook = 1;
  static constexpr int kReportCards = 3;

  TFormPrint1(ExamWorkspace workspace, const BaseData& base, QWidget* parent = nullptr);

  // Set by the main menu before the window is shown.
  int output_mode = kResultsWorkbook;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RunJob();
  void WriteResultsWorkbook();
  void WriteReportCards();
  // Shows a step of the job and lets the window repaint.
  void Progress(const QString& step, int percent);

  ExamWorkspace workspace_;
  const BaseData& base_;
  bool started_ = false;
  bool cancelled_ = false;
  QLabel* step_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace dapan::ui
