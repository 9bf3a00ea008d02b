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

TFormImEdit2::TFormImEdit2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit2"));
  setWindowState(Qt::WindowMaximized);

  Panel4 = HeaderPanel(this, "Panel4");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMaximumHeight(110);
  Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: rgb(255, 0, 0); font-weight: bold; }"));

  auto* not_stored = new QLabel(QStringLiteral("이 답안지는 저장되지 않습니다!"), this);
  not_stored->setObjectName(QStringLiteral("Label1"));
  not_stored->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); font-size: 14pt; font-weight: bold; }"));
  auto* advice = new QLabel(
      QStringLiteral("  검정색 타이밍 마크가 위쪽으로 보이게 스캔하세요! 24비트 컬러, 단면, 100 DPI 해상도로 스캔해야 함"),
      this);
  advice->setObjectName(QStringLiteral("Label2"));
  advice->setWordWrap(true);

  BitBtn2 = DialogButton(this, "BitBtn2", "다른 답안지 계속 분석", ButtonLook::kSave);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormImEdit2::BitBtn2Click);
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "모든 분석 취소하고 스캔 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, &TFormImEdit2::AdvGlowButton1Click);

  CheckBox1 = new QCheckBox(QStringLiteral("이미지 화면에 맞춤"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(false);
  connect(CheckBox1, &QCheckBox::toggled, this, &TFormImEdit2::CheckBox1Click);

  auto* left = new QVBoxLayout;
  left->addWidget(Panel4);
  left->addWidget(Memo1);
  left->addWidget(not_stored);
  left->addWidget(advice);
  left->addSpacing(8);
  left->addWidget(BitBtn2);
  left->addWidget(stop);
  left->addSpacing(8);
  left->addWidget(CheckBox1);
  left->addStretch();
  auto* left_panel = new QWidget(this);
  left_panel->setLayout(left);
  left_panel->setFixedWidth(380);

  Image1 = new SheetPicture(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  connect(Image1, &SheetPicture::imagePressed, this, &TFormImEdit2::ImagePressed);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left_panel);
  layout->addWidget(Image1, 1);
  UseFieldKeys(this);
}

void TFormImEdit2::Load(reading::SheetState& state) {
  state_ = &state;
  result_ = reading::kRejectionNext;
  setWindowTitle(QStringLiteral(" %1번째 답안지").arg(state.sheet_counter));
  Panel4->setText(SheetHeading(state.sheet_counter));
  Memo1->clear();
  Memo1->setPlainText(dapan::ui::Q(state.problems().text()));
  Image1->SetImage(RejectionPicture(state));
  Image1->SetFitted(CheckBox1->isChecked());
}

int TFormImEdit2::Run(reading::SheetState& state) {
  Load(state);
  exec();
  state_ = nullptr;
  return result_;
}

void TFormImEdit2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  BitBtn2->setFocus();
}

void TFormImEdit2::BitBtn2Click() {
  result_ = reading::kRejectionNext;
  accept();
}

void TFormImEdit2::AdvGlowButton1Click() {
  result_ = reading::kRejectionStop;
  accept();
}

void TFormImEdit2::CheckBox1Click() { Image1->SetFitted(CheckBox1->isChecked()); }

void TFormImEdit2::ImagePressed(QPoint image_point) {
  if (!state_) return;
  if (const std::optional<int> count = InspectCell(*state_, image_point)) {
    dapan::ui::ShowNotice(this, dapan::ui::U8(InspectionText(*count)));
  }
}

}  // namespace dapan::ui
