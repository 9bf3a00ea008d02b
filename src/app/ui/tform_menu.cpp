/*
 * Builds the main menu window and routes its buttons. On first show it restores the saved exam
 * name and round, applies them to obtain a workspace, and loads the base data. Each action calls
 * StartAction, which re-applies the fields and checks that action's guard before opening its
 * window on the current workspace and base data. The three editors open as application-modal
 * windows that delete themselves; the grading window runs as a local dialog.
 */
#include "app/ui/tform_menu.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "answerkey/ui/tform_jungdap.h"
#include "base/exam_settings.h"
#include "browser/ui/tform_imedit4.h"
#include "grading/ui/tform_print1.h"
#include "reading/ui/tform_imcard.h"
#include "recovery/recovery.h"
#include "widgets/cp949_validator.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

TFormMenu::TFormMenu(std::filesystem::path program_dir, SettingsFile settings, QWidget* parent)
    : QWidget(parent), program_dir_(std::move(program_dir)), settings_(std::move(settings)) {
  setObjectName(QStringLiteral("FormMenu"));
  setFixedSize(1079, 360);
  move(2, 2);

  auto* panels = new QHBoxLayout;
  panels->setSpacing(6);
  // Name, caption and member-function pointer in one table let a single loop build and connect
  // every panel. Their order here is the left-to-right order of the row.
  const struct {
    const char* name;
    const char* caption;
    void (TFormMenu::*handler)();
  } kPanels[] = {
      {"Panel3", "정답 입력/수정", &TFormMenu::JungdapClick},
      {"Panel7", "답안지 입력", &TFormMenu::CardClick},
      {"Panel9", "조회/삭제", &TFormMenu::Panel9Click},
      {"Panel4", "채점 + 파일 작성", &TFormMenu::Report101Click},
      {"Panel20", "성적표 출력", &TFormMenu::Panel20Click},
      {"Panel5", "종료", &TFormMenu::Panel5Click},
  };
  for (const auto& p : kPanels) {
    QPushButton* panel = AddPanel(QString::fromLatin1(p.name), QString::fromUtf8(p.caption));
    // The clicked(bool) argument is dropped, since each handler takes none.
    connect(panel, &QPushButton::clicked, this, p.handler);
    panels->addWidget(panel);
  }

  exam_box_ = new QGroupBox(QStringLiteral(" 시험 정보 설정 "), this);
  exam_box_->setObjectName(QStringLiteral("GroupBox6"));
  exam_box_->setFocusPolicy(Qt::StrongFocus);
  exam_name_ = new QLineEdit(exam_box_);
  exam_name_->setObjectName(QStringLiteral("Edit1"));
  exam_name_->setValidator(new Cp949LengthValidator(kExamNameMaxBytes, exam_name_));
  exam_name_->setMinimumWidth(360);
  exam_round_ = new QComboBox(exam_box_);
  exam_round_->setObjectName(QStringLiteral("ComboBox2"));
  for (std::string_view round : kExamRoundNames) exam_round_->addItem(Q(round));
  // A fixed list keeps the round an index into kExamRoundNames, which is what ApplyExamSettings
  // passes on.
  exam_round_->setEditable(false);

  auto* exam_row = new QHBoxLayout;
  exam_row->addWidget(new QLabel(QStringLiteral("시험 파일명"), exam_box_));
  exam_row->addWidget(exam_name_);
  exam_row->addWidget(new QLabel(QStringLiteral("(한글/영숫자로 최대 60바이트)"), exam_box_));
  exam_row->addSpacing(24);
  exam_row->addWidget(exam_round_);
  exam_row->addStretch();
  auto* note = new QLabel(
      QStringLiteral("학생 카드 읽고 정답/배점이 바뀐 경우에도 정답/배점을 수정 후 채점만 다시 하면 됩니다."),
      exam_box_);
  auto* group_layout = new QVBoxLayout(exam_box_);
  group_layout->addLayout(exam_row);
  group_layout->addWidget(note);

  auto* recover = new QPushButton(QStringLiteral("데이타복구"), this);
  recover->setObjectName(QStringLiteral("Button1"));
  connect(recover, &QPushButton::clicked, this, &TFormMenu::Button1Click);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(recover);

  // Installing the layout on this window reparents the widgets of the nested layouts to it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panels);
  layout->addSpacing(12);
  layout->addWidget(exam_box_);
  layout->addLayout(bottom);
}

QPushButton* TFormMenu::AddPanel(const QString& name, const QString& caption) {
  auto* panel = new QPushButton(caption, this);
  panel->setObjectName(name);
  panel->setMinimumHeight(96);
  panel->setStyleSheet(QStringLiteral(
      "QPushButton { font-size: 15pt; font-weight: bold; border: 2px outset #b8c4d6;"
      " background: #e8eef7; }"
      "QPushButton:hover { background: #d6e2f3; }"
      "QPushButton:pressed { border-style: inset; }"));
  return panel;
}

void TFormMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // showEvent fires each time the window is shown again, for example after being restored. The
  // flag limits reading settings and loading base data to the first show.
  if (shown_once_) return;
  shown_once_ = true;
  FormShow();
}

void TFormMenu::FormShow() {
  const ExamChoice choice = ReadExamChoice(settings_);
  exam_name_->setText(Q(choice.name));
  // An index outside the list leaves the combo without a selection.
  exam_round_->setCurrentIndex(choice.round >= 0 && choice.round < exam_round_->count() ? choice.round : -1);
  // Applying here sets workspace_ before any click. On refusal it stays empty, and Button1Click
  // then does nothing.
  ApplyExamSettings();
  exam_box_->setFocus();
  Result<basedata::BaseData> loaded = basedata::LoadBaseData(program_dir_);
  // The value is kept even on error: the tables reached before the failure, or their defaults.
  base_data_ = std::move(loaded.value);
  // Told once, here: the windows that use the tables go on with them empty.
  if (loaded.error) ShowError(this, loaded.error.Text());
}

bool TFormMenu::ApplyExamSettings() {
  const ApplyOutcome outcome =
      dapan::ApplyExamSettings(settings_, program_dir_, {U8(exam_name_->text()), exam_round_->currentIndex()});
  if (!outcome.workspace) {
    ShowNotice(this, outcome.refusal);
    return false;
  }
  // Reached only on success, so a refusal leaves the previous workspace in place.
  workspace_ = outcome.workspace;
  UpdateTitle();
  return true;
}

bool TFormMenu::StartAction(app::MenuAction action) {
  if (!ApplyExamSettings()) return false;
  // workspace_ holds a value here, because ApplyExamSettings returns true only after assigning it.
  if (const auto message = app::GuardMessage(action, *workspace_)) {
    ShowNotice(this, *message);
    return false;
  }
  return true;
}

// The title follows each successful apply, so it names the exam the windows work on.
void TFormMenu::UpdateTitle() { setWindowTitle(Q(WindowTitle(workspace_->exam_name))); }

void TFormMenu::JungdapClick() {
  if (!StartAction(app::MenuAction::kAnswerKey)) return;
  // Modal for the whole program without a nested event loop; deleted when it closes.
  auto* form = new TFormJungdap(*workspace_, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
}

void TFormMenu::CardClick() {
  if (!StartAction(app::MenuAction::kReading)) return;
  // Modal for the whole program without a nested event loop; deleted when it closes.
  auto* form = new ui::TFormImCard(*workspace_, settings_, base_data_.DepartmentListItems(), this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
}

void TFormMenu::Panel9Click() {
  if (!StartAction(app::MenuAction::kBrowse)) return;
  // Modal for the whole program without a nested event loop; deleted when it closes.
  auto* form = new TFormImEdit4(*workspace_, base_data_.DepartmentListItems(), this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::ApplicationModal);
  form->show();
}

void TFormMenu::Report101Click() {
  if (!StartAction(app::MenuAction::kGrade)) return;
  OpenGradingWindow(TFormPrint1::kResultsWorkbook);
}

void TFormMenu::Panel20Click() {
  if (!StartAction(app::MenuAction::kReportCards)) return;
  OpenGradingWindow(TFormPrint1::kReportCards);
}

void TFormMenu::OpenGradingWindow(int output_mode) {
  // The dialog lives on the stack. exec returns when it closes, and the form is destroyed at the
  // end of this scope. output_mode must be set before exec.
  TFormPrint1 form(*workspace_, base_data_, this);
  form.output_mode = output_mode;
  form.exec();
}

void TFormMenu::Panel5Click() { close(); }

void TFormMenu::Button1Click() {
  // Works on the workspace applied last, not on the name being typed.
  if (!workspace_) return;
  WidgetPrompter prompter(this);
  recovery::RecoverTable(*workspace_, prompter);
}

}  // namespace dapan::ui
