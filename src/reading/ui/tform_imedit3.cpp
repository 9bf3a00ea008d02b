#include "reading/ui/tform_imedit3.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "base/text.h"
#include "widgets/dialog_keys.h"
#include "widgets/dialog_parts.h"
#include "widgets/qt_text.h"
#include "widgets/sheet_picture.h"
#include "widgets/tform_imedit5.h"

namespace dapan::ui {

using dapan::ui::Q;
using dapan::ui::U8;

namespace {

constexpr int kStudentNumberMax = 10;
constexpr std::size_t kNameMaxBytes = 20;

struct SheetTab {
  QWidget* page;
  QLineEdit* number;
  QLineEdit* name;
  QPushButton* save;
  SheetPicture* picture;
};

// One tab: its panel, the two editors and the save button above the sheet at natural size.
SheetTab MakeTab(QWidget* parent, const char* panel_caption, const char* number_name, const char* name_name,
                 const char* save_name, const char* picture_name) {
  SheetTab tab{};
  tab.page = new QWidget(parent);
  auto* panel = new QLabel(QString::fromUtf8(panel_caption), tab.page);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumHeight(28);
  panel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; background: #f3e6e6; }"));
  tab.number = new QLineEdit(tab.page);
  tab.number->setObjectName(QLatin1String(number_name));
  tab.number->setMaxLength(kStudentNumberMax);
  tab.name = new QLineEdit(tab.page);
  tab.name->setObjectName(QLatin1String(name_name));
  LimitBytes(tab.name, kNameMaxBytes);
  tab.number->setMaximumWidth(240);
  tab.name->setMaximumWidth(240);
  tab.save = DialogButton(tab.page, save_name, "저장 후 계속 분석", ButtonLook::kSave);
  tab.picture = new SheetPicture(tab.page);
  tab.picture->setObjectName(QLatin1String(picture_name));

  auto* fields = new QFormLayout;
  fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  fields->addRow(QStringLiteral("학번"), tab.number);
  fields->addRow(QStringLiteral("성명"), tab.name);
  auto* row = new QHBoxLayout;
  row->addLayout(fields);
  row->addSpacing(16);
  row->addWidget(tab.save);
  row->addStretch();
  auto* layout = new QVBoxLayout(tab.page);
  layout->addWidget(panel);
  layout->addLayout(row);
  layout->addWidget(tab.picture, 1);
  return tab;
}

}  // namespace

TFormImEdit3::TFormImEdit3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit3"));
  setWindowTitle(QStringLiteral("중복 답안지"));
  setWindowState(Qt::WindowMaximized);

  Panel2 = HeaderPanel(this, "Panel2");
  Panel5 = ProblemPanel(this, "Panel5");
  Panel5->setMaximumWidth(QWIDGETSIZE_MAX);
  Panel5->setMinimumHeight(36);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  const SheetTab current = MakeTab(PageControl1, "현재 답안지 오류", "Edit1", "Edit2", "BitBtn1", "Image1");
  const SheetTab stored = MakeTab(PageControl1, "저장 답안지 오류", "Edit21", "Edit22", "AdvGlowButton2", "Image2");
  current.page->setObjectName(QStringLiteral("TabSheet1"));
  stored.page->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(current.page, QStringLiteral("현재 답안지"));
  PageControl1->addTab(stored.page, QStringLiteral("저장된 답안지 "));
  Edit1 = current.number;
  Edit2 = current.name;
  BitBtn1 = current.save;
  Image1 = current.picture;
  Edit21 = stored.number;
  Edit22 = stored.name;
  Image2 = stored.picture;
  connect(BitBtn1, &QPushButton::clicked, this, &TFormImEdit3::BitBtn1Click);
  connect(stored.save, &QPushButton::clicked, this, &TFormImEdit3::AdvGlowButton2Click);

  QPushButton* skip = DialogButton(this, "BitBtn2", "저장 취소 + 계속 분석", ButtonLook::kPlain);
  connect(skip, &QPushButton::clicked, this, &TFormImEdit3::BitBtn2Click);
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "저장 취소 + 분석 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, &TFormImEdit3::AdvGlowButton1Click);

  auto* top = new QHBoxLayout;
  top->addWidget(Panel2, 1);
  top->addWidget(skip);
  top->addWidget(stop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Panel5);
  layout->addWidget(PageControl1, 1);
  UseFieldKeys(this);
}

void TFormImEdit3::Load(reading::SheetState& state) {
  state_ = &state;
  result_ = reading::kDuplicateSkip;
  PageControl1->setCurrentIndex(0);
  Panel2->setText(SheetHeading(state.sheet_counter));
  Panel5->setText(Q(state.problems().text()));

  const recognition::DecodedSheet& sheet = state.sheet();
  Edit1->setText(Q(sheet.suhom));
  Edit2->setText(Q(sheet.name));
  Image1->SetImage(ToQImage(state.analysis));

  // The table gives the stored values at full width; the blanks after them are not shown.
  Edit21->setText(Q(TrimBlanks(state.stored.suhom)));
  Edit22->setText(Q(TrimBlanks(state.stored.name)));
  Image2->SetImage(dapan::ui::ReadSheetImage(state.stored.image_path));  // none when missing
}

int TFormImEdit3::Run(reading::SheetState& state) {
  Load(state);
  exec();
  state_ = nullptr;
  return result_;
}

void TFormImEdit3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  BitBtn1->setFocus();
}

void TFormImEdit3::BitBtn1Click() {
  if (state_) {
    state_->sheet().suhom = U8(Edit1->text());
    state_->sheet().name = U8(Edit2->text());
  }
  result_ = reading::kDuplicateRenameCurrent;
  accept();
}

void TFormImEdit3::AdvGlowButton2Click() {
  if (state_) {
    state_->stored.suhom = U8(Edit21->text());
    state_->stored.name = U8(Edit22->text());
  }
  result_ = reading::kDuplicateRenameStored;
  accept();
}

void TFormImEdit3::BitBtn2Click() {
  result_ = reading::kDuplicateSkip;
  accept();
}

void TFormImEdit3::AdvGlowButton1Click() {
  result_ = reading::kDuplicateStop;
  accept();
}

}  // namespace dapan::ui
