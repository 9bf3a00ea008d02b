/*
 * Builds the correction dialog for a sheet the analysis found problems on: a heading and the
 * problem text, a SheetFieldsEditor holding the decoded fields and answers, three choice buttons
 * and the sheet picture with its fit box. Fill loads all of these from the SheetState each time a
 * sheet comes in. Pressing the picture samples the cell under the point through InspectCell,
 * redraws the outlines and reports the returned count. Save copies the editor's texts into the
 * state's sheet before choosing kSaved; skip and stop only choose, so the sheet keeps what was
 * decoded.
 */
#include "reading/ui/tform_imedit1.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/sheet_record.h"
#include "reading/ui/sheet_outlines.h"
#include "widgets/dialog_keys.h"
#include "widgets/dialog_parts.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_fields_editor.h"
#include "widgets/sheet_picture.h"

namespace dapan::ui {

using reading::CorrectionChoice;

namespace {

// The operator may complete a student number the scan cut short: ten characters, whatever was read.
constexpr int kStudentNumberMax = 10;

}  // namespace

TFormImEdit1::TFormImEdit1(QWidget* parent) : SheetChoiceDialog(parent, "FormImEdit1") {
  setWindowTitle(QStringLiteral("답안지 오류 수정"));

  heading_ = HeaderPanel(this, "Panel2");
  problems_ = ProblemPanel(this, "Panel5");
  // The editor gets the object names of nine field edits and three check boxes, and the
  // ten-character limit for the student number.
  editor_ = std::make_unique<SheetFieldsEditor>(
      this, SheetFieldsLook{{"Edit10", "Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"},
                            {"CheckBox2", "CheckBox3", "CheckBox4"},
                            kStudentNumberMax});

  // Kept as a member so FirstFocus can hand it back.
  save_ = DialogButton(this, "BitBtn1", "저장 후 계속 분석", ButtonLook::kSave);
  connect(save_, &QPushButton::clicked, this, &TFormImEdit1::Save);
  QPushButton* skip = DialogButton(this, "BitBtn2", "저장 취소 + 계속 분석", ButtonLook::kPlain);
  // Neither skip nor stop touches the editor's contents; only Save copies them back into the
  // sheet.
  connect(skip, &QPushButton::clicked, this, [this] { Choose(CorrectionChoice::kSkip); });
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "저장 취소 + 분석 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, [this] { Choose(CorrectionChoice::kStop); });
  setTabOrder(stop, editor_->answers());  // the fields, the buttons, then the answers

  auto* left = new QVBoxLayout;
  left->addWidget(heading_);
  left->addWidget(problems_);
  left->addSpacing(8);
  left->addLayout(editor_->fields());
  left->addSpacing(8);
  left->addWidget(save_);
  left->addWidget(skip);
  left->addWidget(stop);
  left->addStretch();

  picture_ = new SheetPicture(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  fit_ = FitBox(picture_, true);
  connect(picture_, &SheetPicture::imagePressed, this, &TFormImEdit1::ImagePressed);
  // What the outline colours mean (sheet_outlines.h).
  auto* legend = new QLabel(QStringLiteral("테두리: 빨강 표기, 회색 빈칸, 파랑 애매한 표기"), this);
  legend->setObjectName(QStringLiteral("Label1"));
  auto* above = new QHBoxLayout;
  above->addWidget(fit_);
  above->addSpacing(16);
  above->addWidget(legend);
  above->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(above);
  right->addWidget(picture_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  // The answers table sits between the fields column and the picture, and only the picture column
  // takes the extra width.
  layout->addWidget(editor_->answers());
  layout->addLayout(right, 1);
  UseFieldKeys(this);
}

TFormImEdit1::~TFormImEdit1() = default;

void TFormImEdit1::Fill(reading::SheetState& state) {
  heading_->setText(SheetHeading(state.sheet_counter));
  problems_->setText(Q(state.problems().text()));
  editor_->Show(state.sheet());
  // Each new sheet starts the answers table at row 0, column 1, instead of wherever the previous
  // sheet left it.
  editor_->answers()->setCurrentCell(0, 1);
  // The picture is drawn from the state, so ImagePressed can redraw it the same way once a cell
  // has been sampled.
  picture_->SetImage(CorrectionPicture(state));
  // Fitting follows the check box as the operator last left it, so the choice carries over from
  // sheet to sheet.
  picture_->SetFitted(fit_->isChecked());
}

QWidget* TFormImEdit1::FirstFocus() const { return save_; }

void TFormImEdit1::Save() {
  // The texts go back as typed: the analysis checks them again.
  if (state()) editor_->Take(state()->sheet());
  // The choice is made even when no state is loaded; in that case nothing is copied.
  Choose(CorrectionChoice::kSaved);
}

void TFormImEdit1::ImagePressed(QPoint image_point) {
  // The picture can be pressed while no sheet is loaded; then nothing happens.
  if (!state()) return;
  const std::optional<int> count = InspectCell(*state(), image_point);
  // No cell under the point gives no value, and then there is no redraw and no notice.
  if (!count) return;
  picture_->SetImage(CorrectionPicture(*state()));  // the cell now shows as sampled
  // The notice comes after the redraw, so the newly sampled outline is visible while it is open.
  ShowNotice(this, U8(InspectionText(*count)));
}

}  // namespace dapan::ui
