/*
 * Builds the rejection notice for a sheet whose timing marks were not all found. It shows a red
 * read-only problem list, a fixed warning that the sheet is not stored, scanning advice, two
 * choice buttons, a fit box and the sheet picture. Fill retitles the window with the sheet counter
 * and loads the state's problem text and RejectionPicture. Nothing is written back to the state,
 * so the only outcomes are kNext and kStop through Choose. Pressing the picture samples a cell and
 * reports its count without redrawing.
 */
#include "reading/ui/tform_imedit2.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reading/ui/sheet_outlines.h"
#include "widgets/dialog_keys.h"
#include "widgets/dialog_parts.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_picture.h"

namespace dapan::ui {

using reading::RejectionChoice;

TFormImEdit2::TFormImEdit2(QWidget* parent) : SheetChoiceDialog(parent, "FormImEdit2") {
  heading_ = HeaderPanel(this, "Panel4");
  problems_ = new QPlainTextEdit(this);
  problems_->setObjectName(QStringLiteral("Memo1"));
  problems_->setReadOnly(true);
  problems_->setMaximumHeight(110);
  // Red bold text makes the problems stand out, because this sheet cannot be corrected here.
  problems_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: rgb(255, 0, 0); font-weight: bold; }"));

  auto* not_stored = new QLabel(QStringLiteral("이 답안지는 저장되지 않습니다!"), this);
  not_stored->setObjectName(QStringLiteral("Label1"));
  not_stored->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); font-size: 14pt; font-weight: bold; }"));
  auto* advice = new QLabel(
      QStringLiteral("  검정색 타이밍 마크가 위쪽으로 보이게 스캔하세요! 24비트 컬러, 단면, 100 DPI 해상도로 스캔해야 함"),
      this);
  advice->setObjectName(QStringLiteral("Label2"));
  advice->setWordWrap(true);

  next_ = DialogButton(this, "BitBtn2", "다른 답안지 계속 분석", ButtonLook::kSave);
  connect(next_, &QPushButton::clicked, this, [this] { Choose(RejectionChoice::kNext); });
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "모든 분석 취소하고 스캔 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, [this] { Choose(RejectionChoice::kStop); });

  picture_ = new SheetPicture(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  fit_ = FitBox(picture_, false);  // the misplaced marks are easier to see at natural size
  // Tab moves from the fit box to the picture.
  setTabOrder(fit_, picture_);
  connect(picture_, &SheetPicture::imagePressed, this, &TFormImEdit2::ImagePressed);

  auto* left = new QVBoxLayout;
  left->addWidget(heading_);
  left->addWidget(problems_);
  left->addWidget(not_stored);
  left->addWidget(advice);
  left->addSpacing(8);
  left->addWidget(next_);
  left->addWidget(stop);
  left->addSpacing(8);
  left->addWidget(fit_);
  left->addStretch();
  auto* left_panel = new QWidget(this);
  left_panel->setLayout(left);
  // The fixed width of 380 keeps the text column steady, so the picture, with stretch 1, takes all
  // the remaining width.
  left_panel->setFixedWidth(380);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left_panel);
  layout->addWidget(picture_, 1);
  UseFieldKeys(this);
}

void TFormImEdit2::Fill(reading::SheetState& state) {
  // The title changes with each sheet, so it is set here rather than in the constructor; counter 7
  // gives " 7번째 답안지".
  setWindowTitle(QStringLiteral(" %1번째 답안지").arg(state.sheet_counter));
  heading_->setText(SheetHeading(state.sheet_counter));
  problems_->clear();
  problems_->setPlainText(Q(state.problems().text()));
  picture_->SetImage(RejectionPicture(state));
  // Fitting follows the check box, which starts unchecked and keeps the operator's choice between
  // sheets.
  picture_->SetFitted(fit_->isChecked());
}

QWidget* TFormImEdit2::FirstFocus() const { return next_; }

void TFormImEdit2::ImagePressed(QPoint image_point) {
  if (!state()) return;
  // Unlike the correction dialog, the picture is not redrawn after sampling; only the count is
  // shown.
  if (const std::optional<int> count = InspectCell(*state(), image_point)) ShowNotice(this, U8(InspectionText(*count)));
}

}  // namespace dapan::ui
