/*
 * Builds the duplicate-sheet dialog. Two tabs made by MakeTab show the sheet being read and the
 * stored sheet it collides with, below a shared heading, the problem text and the skip and stop
 * buttons. Fill always reopens on the current tab. It fills that tab from the decoded sheet and
 * its analysis image, and the stored tab from state.stored with trailing blanks trimmed and its
 * image read from image_path. Each tab's save button writes only its own number and name:
 * SaveCurrent into the state's sheet, SaveStored into state.stored. It then chooses kRenameCurrent
 * or kRenameStored, leaving the other record as it was.
 */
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

using reading::DuplicateChoice;

namespace {

// The same ten-character student number limit as in the correction dialog.
constexpr int kStudentNumberMax = 10;
// The name is limited by LimitBytes in bytes, not in characters, so multi-byte text fits fewer
// characters than 20.
constexpr std::size_t kNameMaxBytes = 20;

}  // namespace

// The panel, the two editors and the save button above the sheet at natural size.
TFormImEdit3::SheetTab TFormImEdit3::MakeTab(const char* panel_caption, const char* number_name, const char* name_name,
                                             const char* save_name, const char* picture_name) {
  // Every widget is parented to the tab page, which in turn is parented to tabs_, so tabs_ must
  // exist before MakeTab is called.
  SheetTab tab;
  tab.page = new QWidget(tabs_);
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
  // The button is returned in the tab so that the constructor can connect each tab's save to a
  // different slot.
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
  // Only the picture stretches, so the panel and the edits keep their height as the window grows.
  layout->addWidget(tab.picture, 1);
  return tab;
}

TFormImEdit3::TFormImEdit3(QWidget* parent) : SheetChoiceDialog(parent, "FormImEdit3") {
  setWindowTitle(QStringLiteral("중복 답안지"));

  heading_ = HeaderPanel(this, "Panel2");
  problems_ = ProblemPanel(this, "Panel5");
  // Lets the problem panel span the whole window width above the tabs.
  problems_->setMaximumWidth(QWIDGETSIZE_MAX);
  problems_->setMinimumHeight(36);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  // Both tabs are built the same way and differ only in caption and object names; their save
  // buttons are connected below.
  current_ = MakeTab("현재 답안지 오류", "Edit1", "Edit2", "BitBtn1", "Image1");
  stored_ = MakeTab("저장 답안지 오류", "Edit21", "Edit22", "AdvGlowButton2", "Image2");
  current_.page->setObjectName(QStringLiteral("TabSheet1"));
  stored_.page->setObjectName(QStringLiteral("TabSheet2"));
  tabs_->addTab(current_.page, QStringLiteral("현재 답안지"));
  tabs_->addTab(stored_.page, QStringLiteral("저장된 답안지 "));
  connect(current_.save, &QPushButton::clicked, this, &TFormImEdit3::SaveCurrent);
  connect(stored_.save, &QPushButton::clicked, this, &TFormImEdit3::SaveStored);

  QPushButton* skip = DialogButton(this, "BitBtn2", "저장 취소 + 계속 분석", ButtonLook::kPlain);
  connect(skip, &QPushButton::clicked, this, [this] { Choose(DuplicateChoice::kSkip); });
  QPushButton* stop = DialogButton(this, "AdvGlowButton1", "저장 취소 + 분석 종료", ButtonLook::kStop);
  connect(stop, &QPushButton::clicked, this, [this] { Choose(DuplicateChoice::kStop); });

  auto* top = new QHBoxLayout;
  top->addWidget(heading_, 1);
  top->addWidget(skip);
  top->addWidget(stop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(problems_);
  layout->addWidget(tabs_, 1);
  UseFieldKeys(this);
}

void TFormImEdit3::Fill(reading::SheetState& state) {
  // Each sheet reopens on the current tab, even if the operator ended the previous sheet on the
  // stored one.
  tabs_->setCurrentIndex(0);
  heading_->setText(SheetHeading(state.sheet_counter));
  problems_->setText(Q(state.problems().text()));

  const recognition::DecodedSheet& sheet = state.sheet();
  current_.number->setText(Q(sheet.suhom));
  current_.name->setText(Q(sheet.name));
  // The current sheet shows its analysis image converted in memory; the stored sheet's image comes
  // from its file.
  current_.picture->SetImage(ToQImage(state.analysis));

  // The table gives the stored values at full width; the blanks after them are not shown.
  stored_.number->setText(Q(TrimBlanks(state.stored.suhom)));
  stored_.name->setText(Q(TrimBlanks(state.stored.name)));
  stored_.picture->SetImage(ReadSheetImage(state.stored.image_path));  // none when missing
}

QWidget* TFormImEdit3::FirstFocus() const { return current_.save; }

void TFormImEdit3::SaveCurrent() {
  if (state()) {
    // The texts are taken as typed, without trimming.
    state()->sheet().suhom = U8(current_.number->text());
    state()->sheet().name = U8(current_.name->text());
  }
  Choose(DuplicateChoice::kRenameCurrent);
}

void TFormImEdit3::SaveStored() {
  if (state()) {
    // The stored values were shown trimmed, so saving this tab writes them back without their
    // trailing blanks.
    state()->stored.suhom = U8(stored_.number->text());
    state()->stored.name = U8(stored_.name->text());
  }
  // The choice is made even with no state loaded, in which case neither record changes.
  Choose(DuplicateChoice::kRenameStored);
}

}  // namespace dapan::ui
