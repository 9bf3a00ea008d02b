#include "grading/ui/tform_print1.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "grading/grading_job.h"
#include "grading/print_workbook.h"
#include "grading/report_cards.h"
#include "widgets/message_box.h"

namespace dapan::ui {
TFormPrint1::TFormPrint1(ExamWorkspace workspace, const BaseData& base, QWidget* parent)
    : QDialog(parent), workspace_(std::move(workspace)), base_(base) {
  setObjectName(QStringLiteral("FormPrint1"));
  setWindowTitle(QStringLiteral("FormPrint1"));
  move(2, 24);
  setMinimumWidth(360);
  step_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  cancel_ = new QPushButton(QStringLiteral("취소"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(step_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
}

void TFormPrint1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  // After the window is on screen; then it closes itself once the job and its dialogs are done.
  QTimer::singleShot(0, this, [this] {
    RunJob();
    close();
  });
}

void TFormPrint1::Progress(const QString& step, int percent) {
  step_->setText(step);
  bar_->setValue(percent);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormPrint1::RunJob() {
  if (output_mode == kResultsWorkbook) WriteResultsWorkbook();
  if (output_mode == kReportCards) WriteReportCards();
}

void TFormPrint1::WriteResultsWorkbook() {
  WidgetPrompter prompter(this);
  Progress(QStringLiteral("답안지를 채점하는 중입니다..."), 0);
  const auto result = grading::ScoreExam(workspace_, base_, prompter);
  if (!result) return;
  Progress(QStringLiteral("채점결과 파일을 작성하는 중입니다..."), 10);
  // Writing the sheets takes most of the time; saving the rest.
  grading::WriteResultsWorkbook(*result, grading::ResultsContextFrom(base_), grading::ResultsFilesFor(workspace_),
                                prompter, true, [this](int sheet) {
                                  Progress(sheet < grading::kResultsSheetCount
                                               ? QStringLiteral("채점결과 파일을 작성하는 중입니다... (%1/%2)")
                                                     .arg(sheet + 1)
                                                     .arg(grading::kResultsSheetCount)
                                               : QStringLiteral("채점결과 파일을 저장하는 중입니다..."),
                                           10 + 80 * sheet / grading::kResultsSheetCount);
                                });
  Progress(QStringLiteral("완료"), 100);
}

void TFormPrint1::WriteReportCards() {
  WidgetPrompter prompter(this);
  Progress(QStringLiteral("답안지를 채점하는 중입니다..."), 0);
  const auto result = grading::ScoreExam(workspace_, base_, prompter);
  if (!result) return;
  grading::ReportCardsJob job;
  job.exam_round = workspace_.exam_round;
  job.print = [&prompter](const std::filesystem::path& file) { return grading::PrintWorkbook(file, prompter); };
  job.progress = [this](int done, int total) {
    cancel_->show();
    step_->setText(QStringLiteral("성적표를 작성하는 중입니다... (%1/%2)").arg(done).arg(total));
    bar_->setValue(total == 0 ? 100 : 100 * done / total);
    // User input too, so that the cancel button can be pressed.
    QCoreApplication::processEvents();
    return !cancelled_;
  };
  grading::WriteReportCards(*result, base_, workspace_, job, prompter);
  cancel_->hide();
}

}  // namespace dapan::ui
