#include "reading/ui/tform_imedit1.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/sheet_record.h"
#include "reading/ui/sheet_outlines.h"
#include "widgets/dialog_keys.h"
#include "widgets/dialog_parts.h"
#include "widgets/edit_grid.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_picture.h"

namespace dapan::ui {

using dapan::ui::EditGridColumn;
using dapan::ui::Q;
using dapan::ui::U8;

namespace {

constexpr int kAnswerMaxLength = 5;
constexpr int kStudentNumberMax = 10;
constexpr const char* kSubjectNames[] = {"국어", "영어", "수학"};

}  // namespace

TFormImEdit1::TFormImEdit1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit1"));
  setWindowTitle(QStringLiteral("답안지 오류 수정"));
  setWindowState(Qt::WindowMaximized);

  Panel2 = HeaderPanel(this, "Panel2");
  Panel5 = ProblemPanel(this, "Panel5");

  auto* fields = new QFormLayout;
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* caption;
  } kFields[] = {
      {&Edit10, "Edit10", "성명"}, {&Edit1, "Edit1", "학과"},     {&Edit2, "Edit2", "학년"},
      {&Edit3, "Edit3", "학번"},   {&Edit5, "Edit5", "출신고교"}, {&Edit6, "Edit6", "성별"},
      {&Edit7, "Edit7", "거주지"}, {&Edit8, "Edit8", "동의서1"},  {&Edit9, "Edit9", "동의서2"},
  };
  for (const auto& f : kFields) {
    *f.edit = new QLineEdit(this);
    (*f.edit)->setObjectName(QLatin1String(f.name));
    fields->addRow(QString::fromUtf8(f.caption), *f.edit);
    if (f.edit == &Edit3) {
      // The subjects sit between the student number and the school origin, as on the sheet.
      auto* boxes = new QHBoxLayout;
      for (int s = 0; s < kSubjectCount; ++s) {
        auto* box = new QCheckBox(QString::fromUtf8(kSubjectNames[s]), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(s + 2));
        subjects_[static_cast<std::size_t>(s)] = box;
        boxes->addWidget(box);
      }
      fields->addRow(QStringLiteral("응시과목"), boxes);
    }
  }
  Edit3->setMaxLength(kStudentNumberMax);

  BitBtn1 = DialogButton(this, "BitBtn1", "저장 후 계속 분석", ButtonLook::kSave);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormImEdit1::BitBtn1Click);
  QPushButton* skip = DialogButton(this, "BitBtn2", "저장 취소 + 계속 분석", ButtonLook::kPlain);
  connect(skip, &QPushButton::clicked, this, &TFormImEdit1::BitBtn2Click);
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "저장 취소 + 분석 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, &TFormImEdit1::AdvGlowButton1Click);

  auto* left = new QVBoxLayout;
  left->addWidget(Panel2);
  left->addWidget(Panel5);
  left->addSpacing(8);
  left->addLayout(fields);
  left->addSpacing(8);
  left->addWidget(BitBtn1);
  left->addWidget(skip);
  left->addWidget(stop);
  left->addStretch();

  OvcTable1 = new QTableWidget(this);
  OvcTable1->setObjectName(QStringLiteral("OvcTable1"));
  dapan::ui::SetupEditGrid(OvcTable1);
  const auto text = EditGridColumn::Kind::kText;
  dapan::ui::SetEditGridColumns(OvcTable1,
                                {
                                    {QStringLiteral("문항"), 40, EditGridColumn::Kind::kLocked, 0, {}, Qt::AlignCenter},
                                    {QStringLiteral("국어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                    {QStringLiteral("영어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                    {QStringLiteral("수학"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                });
  OvcTable1->setRowCount(kQuestionCount);
  OvcTable1->setFixedWidth(40 + 3 * 45 + 2 * OvcTable1->frameWidth() + 20);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int c = 0; c <= kSubjectCount; ++c) OvcTable1->setItem(q, c, new QTableWidgetItem);
    OvcTable1->item(q, 0)->setText(QString::number(q + 1));
  }
  connect(dapan::ui::EditGridDelegateOf(OvcTable1), &dapan::ui::EditGridDelegate::cellEdited, this,
          &TFormImEdit1::CellEdited);

  CheckBox1 = new QCheckBox(QStringLiteral("이미지 화면에 맞춤"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  connect(CheckBox1, &QCheckBox::toggled, this, &TFormImEdit1::CheckBox1Click);
  Image1 = new SheetPicture(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetFitted(true);
  connect(Image1, &SheetPicture::imagePressed, this, &TFormImEdit1::ImagePressed);
  // What the outline colours mean (sheet_outlines.h).
  auto* legend = new QLabel(QStringLiteral("테두리: 빨강 표기, 회색 빈칸, 파랑 애매한 표기"), this);
  legend->setObjectName(QStringLiteral("Label1"));
  auto* above = new QHBoxLayout;
  above->addWidget(CheckBox1);
  above->addSpacing(16);
  above->addWidget(legend);
  above->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(above);
  right->addWidget(Image1, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(OvcTable1);
  layout->addLayout(right, 1);
  UseFieldKeys(this);
}

void TFormImEdit1::Load(reading::SheetState& state) {
  state_ = &state;
  result_ = reading::kCorrectionSkip;
  const recognition::DecodedSheet& sheet = state.sheet();
  Panel2->setText(SheetHeading(state.sheet_counter));
  Panel5->setText(Q(state.problems().text()));

  const struct {
    QLineEdit* edit;
    const std::string& text;
  } kTexts[] = {
      {Edit10, sheet.name}, {Edit1, sheet.hakgwa}, {Edit2, sheet.hak},   {Edit5, sheet.chul},
      {Edit6, sheet.sex},   {Edit7, sheet.city},   {Edit8, sheet.dong1}, {Edit9, sheet.dong2},
  };
  for (const auto& t : kTexts) SetTextLimitedToIt(t.edit, t.text);
  Edit3->setText(Q(sheet.suhom));

  const int taken = sheet.SubjectsTaken();
  for (std::size_t s = 0; s < subjects_.size(); ++s) subjects_[s]->setChecked(TakesSubject(taken, static_cast<int>(s)));

  dapan::ui::EndEditGridEditing(OvcTable1);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int s = 0; s < kSubjectCount; ++s) {
      OvcTable1->item(q, s + 1)->setText(Q(sheet.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)]));
    }
  }
  OvcTable1->setCurrentCell(0, 1);
  OvcTable1->viewport()->update();

  Image1->SetImage(CorrectionPicture(state));
  Image1->SetFitted(CheckBox1->isChecked());
}

int TFormImEdit1::Run(reading::SheetState& state) {
  Load(state);
  exec();
  state_ = nullptr;
  return result_;
}

void TFormImEdit1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  BitBtn1->setFocus();
}

void TFormImEdit1::CellEdited(int row, int column) {
  if (row < 0 || row >= kQuestionCount || column < 1 || column > kSubjectCount) return;
  QTableWidgetItem* item = OvcTable1->item(row, column);
  const QString normal = Q(NormalAnswer(U8(item->text())));
  if (item->text() != normal) item->setText(normal);
}

void TFormImEdit1::BitBtn1Click() {
  if (state_) {
    recognition::DecodedSheet& sheet = state_->sheet();
    sheet.hakgwa = U8(Edit1->text());
    sheet.hak = U8(Edit2->text());
    sheet.suhom = U8(Edit3->text());
    std::array<bool, kSubjectCount> ticked{};
    for (std::size_t s = 0; s < subjects_.size(); ++s) ticked[s] = subjects_[s]->isChecked();
    sheet.ungsi = std::to_string(SubjectMask(ticked));
    sheet.chul = U8(Edit5->text());
    sheet.sex = U8(Edit6->text());
    sheet.city = U8(Edit7->text());
    sheet.dong1 = U8(Edit8->text());
    sheet.dong2 = U8(Edit9->text());
    sheet.name = U8(Edit10->text());
    dapan::ui::EndEditGridEditing(OvcTable1);
    for (int q = 0; q < kQuestionCount; ++q) {
      for (int s = 0; s < kSubjectCount; ++s) {
        sheet.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)] =
            NormalAnswer(U8(OvcTable1->item(q, s + 1)->text()));
      }
    }
  }
  result_ = reading::kCorrectionSaved;
  accept();
}

void TFormImEdit1::BitBtn2Click() {
  result_ = reading::kCorrectionSkip;
  accept();
}

void TFormImEdit1::AdvGlowButton1Click() {
  result_ = reading::kCorrectionStop;
  accept();
}

void TFormImEdit1::CheckBox1Click() { Image1->SetFitted(CheckBox1->isChecked()); }

void TFormImEdit1::ImagePressed(QPoint image_point) {
  if (!state_) return;
  const std::optional<int> count = InspectCell(*state_, image_point);
  if (!count) return;
  Image1->SetImage(CorrectionPicture(*state_));  // the cell now shows as sampled
  dapan::ui::ShowNotice(this, U8(InspectionText(*count)));
}

}  // namespace dapan::ui
