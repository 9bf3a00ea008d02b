#pragma once
// The grading window: created by the main menu for one job, it does the job when it is shown
// and then closes itself. Output mode 1 scores every stored sheet and writes the
// grading-results workbook; mode 3 writes (and prints) the report cards on a worker thread, and
// offers them as one PDF too.
#include <QDialog>
#include <optional>
#include <stop_token>

#include "grading/background_job.h"
#include "grading/card_pdfs.h"
#include "grading/cards_pdf.h"
#include "grading/report_cards.h"
#include "grading/scoring_pass.h"
#include "grading/ui/thread_prompter.h"
#include "basedata/base_data.h"
#include "base/exam_workspace.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace dapan::ui {

class TFormPrint1 : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultsWorkbook = 1;
  static constexpr int kReportCards = 3;

  TFormPrint1(ExamWorkspace workspace, const basedata::BaseData& base, QWidget* parent = nullptr);
  ~TFormPrint1() override;

  // Set by the main menu before the window is shown.
  int output_mode = kResultsWorkbook;

  // While the report cards are under way a close (close box, Esc) only asks the job to stop after
  // the card and the print batch under way; the window closes once it has stopped.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void WriteResultsWorkbook();
  void StartReportCards();
  void ReportCardsFinished();
  void StartCardsPdf();
  void CardsPdfFinished();
  // The job ended: closes the window (the close command of the job's end, or the one put off).
  void EndJob();
  void ShowCardsProgress(const grading::CardsProgress& progress);
  void Cancel();
  // Shows a step of the job and lets the window repaint.
  void Progress(const QString& step, int percent);

  ExamWorkspace workspace_;
  const basedata::BaseData& base_;
  bool started_ = false;
  bool busy_ = false;  // a job runs on the worker thread (until its end is handled here)
  bool close_requested_ = false;
  QLabel* step_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* print_step_ = nullptr;
  QProgressBar* print_bar_ = nullptr;
  QPushButton* cancel_ = nullptr;

  ThreadPrompter prompter_;
  std::optional<grading::ScoringResult> result_;
  grading::CardPdfs pdfs_;
  grading::ReportCardsOutcome outcome_;
  std::filesystem::path pdf_file_;
  grading::CardsPdfResult pdf_result_ = grading::CardsPdfResult::kStopped;
  grading::BackgroundJob job_;  // last: joined before the members it uses go
};

}  // namespace dapan::ui
