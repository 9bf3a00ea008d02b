/*
 * Runs one grading job inside a dialog and closes the dialog when the job is done. The first show
 * starts the job once. The results workbook is scored and written on the window thread, with
 * events pumped for progress, while report cards are scored here and then written on a
 * BackgroundJob worker. Worker progress and completion come back through queued invokeMethod
 * calls, and the worker's dialogs go through prompter_, which blocks the worker until the window
 * answers. busy_ marks a running worker; a close attempt then only requests a stop and sets
 * close_requested_, and the finish handler closes the window.
 */
#include "grading/ui/tform_print1.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "grading/grading_job.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {
namespace {

constexpr const char* kOnePdfQuestion = "성적표를 PDF 파일 하나로도 저장할까요?";

// A zero total reads as complete; otherwise this is an integer percent, so 3 of 12 gives 25.
int Percent(int done, int total) { return total == 0 ? 100 : 100 * done / total; }

}  // namespace

TFormPrint1::TFormPrint1(ExamWorkspace workspace, const basedata::BaseData& base, QWidget* parent)
    : QDialog(parent), workspace_(std::move(workspace)), base_(base), prompter_(this) {
  setObjectName(QStringLiteral("FormPrint1"));
  setWindowTitle(QStringLiteral("FormPrint1"));
  move(2, 24);
  setMinimumWidth(360);
  step_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  print_step_ = new QLabel(this);
  print_step_->setObjectName(QStringLiteral("PrintStep"));
  print_bar_ = new QProgressBar(this);
  print_bar_->setRange(0, 100);
  // The print line stays hidden until a progress report says printing has begun.
  print_step_->hide();
  print_bar_->hide();
  cancel_ = new QPushButton(QStringLiteral("취소"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->setAutoDefault(false);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, &TFormPrint1::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(step_);
  layout->addWidget(bar_);
  layout->addWidget(print_step_);
  layout->addWidget(print_bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
}

TFormPrint1::~TFormPrint1() {
  // Destroyed without being closed while a job runs: stop it, and let its last dialogs through
  // (the worker waits for them) before it is joined.
  job_.RequestStop();
  while (job_.Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TFormPrint1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent can fire again, for instance after the window is restored, and the job must start
  // only once.
  if (started_) return;
  started_ = true;
  // After the window is on screen; then it closes itself once the job and its dialogs are done.
  QTimer::singleShot(0, this, [this] {
    if (output_mode == kReportCards) {
      StartReportCards();
      return;
    }
    // After the workbook, or for any other mode, the window closes at once; report cards close
    // later through EndJob.
    if (output_mode == kResultsWorkbook) WriteResultsWorkbook();
    close();
  });
}

void TFormPrint1::done(int result) {
  // This covers Esc and the close box: while the worker runs, closing becomes a stop request that
  // is remembered, and the finish handler closes the window instead.
  if (busy_) {
    close_requested_ = true;
    Cancel();
    return;
  }
  QDialog::done(result);
}

void TFormPrint1::Cancel() {
  job_.RequestStop();
  cancel_->setEnabled(false);
}

void TFormPrint1::Progress(const QString& step, int percent) {
  step_->setText(step);
  bar_->setValue(percent);
  // User input is excluded so that the window repaints during the synchronous workbook job without
  // handling clicks or keys in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
                                  // The callback gets the sheet index; when it reaches
                                  // kResultsSheetCount the save step is shown, so the bar runs
                                  // from 10 up to 10 + 80 * n / n = 90.
                                  Progress(sheet < grading::kResultsSheetCount
                                               ? QStringLiteral("채점결과 파일을 작성하는 중입니다... (%1/%2)")
                                                     .arg(sheet + 1)
                                                     .arg(grading::kResultsSheetCount)
                                               : QStringLiteral("채점결과 파일을 저장하는 중입니다..."),
                                           10 + 80 * sheet / grading::kResultsSheetCount);
                                });
  Progress(QStringLiteral("완료"), 100);
}

void TFormPrint1::StartReportCards() {
  WidgetPrompter prompter(this);
  Progress(QStringLiteral("답안지를 채점하는 중입니다..."), 0);
  // The scoring result is kept in a member because the worker reads it after this function has
  // returned.
  result_ = grading::ScoreExam(workspace_, base_, prompter);
  if (!result_) {
    close();
    return;
  }
  grading::ReportCardsJob job;
  job.exam_round = workspace_.exam_round;
  job.pdfs = &pdfs_;
  job.progress = [this](const grading::CardsProgress& progress) {
    // The callback runs on the worker; progress is copied into the queued call, so the window
    // thread reads its own copy.
    QMetaObject::invokeMethod(this, [this, progress] { ShowCardsProgress(progress); }, Qt::QueuedConnection);
  };
  busy_ = true;
  cancel_->show();
  job_.Start(
      [this, job](std::stop_token stop) mutable {
        job.stop = stop;
        outcome_ = grading::WriteReportCards(*result_, base_, workspace_, job, prompter_);
      },
      [this] { QMetaObject::invokeMethod(this, &TFormPrint1::ReportCardsFinished, Qt::QueuedConnection); });
}

void TFormPrint1::ShowCardsProgress(const grading::CardsProgress& progress) {
  step_->setText(QStringLiteral("성적표를 작성하는 중입니다... (%1/%2)").arg(progress.written).arg(progress.total));
  bar_->setValue(Percent(progress.written, progress.total));
  if (!progress.printing) return;
  print_step_->setText(QStringLiteral("성적표를 인쇄하는 중입니다... (%1/%2)").arg(progress.printed).arg(progress.total));
  print_bar_->setValue(Percent(progress.printed, progress.total));
  print_step_->show();
  print_bar_->show();
}

void TFormPrint1::ReportCardsFinished() {
  // Joining first ensures the worker has finished writing outcome_ and lets job_ be started again
  // for the PDF.
  job_.Join();
  busy_ = false;
  const bool complete = !outcome_.cancelled && !outcome_.failed && !outcome_.template_missing;
  // The one-PDF offer is made only when every card was written and no close is pending; in every
  // other case the window simply closes.
  if (close_requested_ || !complete || outcome_.cards.empty()) {
    EndJob();
    return;
  }
  const bool one_pdf = MessageBox::Show(this, QStringLiteral("확인"), Q(kOnePdfQuestion),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                                        QMessageBox::No) == QMessageBox::Yes;
  if (!one_pdf) {
    EndJob();
    return;
  }
  StartCardsPdf();
}

void TFormPrint1::StartCardsPdf() {
  pdf_file_ = workspace_.report_card_folder / (workspace_.exam_name + "_성적표.pdf");
  step_->setText(QStringLiteral("PDF 파일을 만드는 중입니다..."));
  bar_->setValue(0);
  print_step_->hide();
  print_bar_->hide();
  cancel_->setEnabled(true);
  busy_ = true;
  job_.Start(
      [this](std::stop_token stop) {
        // done and total are captured by value because the queued lambda runs later, on the window
        // thread.
        pdf_result_ = grading::WriteCardsPdf(pdfs_, outcome_.cards, pdf_file_, prompter_, stop, [this](int done, int total) {
          QMetaObject::invokeMethod(
              this,
              [this, done, total] {
                step_->setText(QStringLiteral("PDF 파일을 만드는 중입니다... (%1/%2)").arg(done).arg(total));
                bar_->setValue(Percent(done, total));
              },
              Qt::QueuedConnection);
        });
      },
      [this] { QMetaObject::invokeMethod(this, &TFormPrint1::CardsPdfFinished, Qt::QueuedConnection); });
}

void TFormPrint1::CardsPdfFinished() {
  job_.Join();
  busy_ = false;
  // Opening is offered only for a finished file, and not when the operator asked to close.
  if (pdf_result_ == grading::CardsPdfResult::kWritten && !close_requested_) {
    WidgetPrompter(this).OfferToOpen(pdf_file_, "");
  }
  EndJob();
}

void TFormPrint1::EndJob() {
  cancel_->hide();
  close();
}

}  // namespace dapan::ui
