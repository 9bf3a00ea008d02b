#include "grading/ui/tform_print1.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "grading/grading_job.h"
#include "shell/ui/message_box.h"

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
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(step_);
  layout->addWidget(bar_);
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

}  // namespace dapan::ui
