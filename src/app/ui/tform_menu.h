#pragma once
// The main menu: the panel row of actions, the exam name and round, and data recovery.
// Every action re-applies the exam name and round first, so the window it opens works on the
// exam that is shown.
#include <QWidget>
#include <filesystem>
#include <optional>

#include "app/menu_guards.h"
#include "base/exam_workspace.h"
#include "base/settings_file.h"
#include "basedata/base_data.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace dapan::ui {

class TFormMenu : public QWidget {
  Q_OBJECT

 public:
  TFormMenu(std::filesystem::path program_dir, SettingsFile settings, QWidget* parent = nullptr);

  const std::filesystem::path& programDir() const { return program_dir_; }
  const SettingsFile& settings() const { return settings_; }
  // The workspace applied last (set from the first show on).
  const std::optional<ExamWorkspace>& workspace() const { return workspace_; }
  // The base data workbook's tables, loaded once when the menu is first shown.
  const basedata::BaseData& baseData() const { return base_data_; }

 public slots:
  void JungdapClick();    // "정답 입력/수정"
  void CardClick();       // "답안지 입력"
  void Panel9Click();     // "조회/삭제"
  void Report101Click();  // "채점 + 파일 작성"
  void Panel20Click();    // "성적표 출력"
  void Panel5Click();     // "종료"
  void Button1Click();    // "데이타복구"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  // Applies the typed name and chosen round; false (after the refusal notice) when the name
  // cannot be used, and the workspace applied before stays.
  bool ApplyExamSettings();
  // Apply, then the action's guard; true when the action may go on.
  bool StartAction(app::MenuAction action);
  void UpdateTitle();
  // The grading window for one job (results workbook or report cards), destroyed when it closes.
  void OpenGradingWindow(int output_mode);
  QPushButton* AddPanel(const QString& name, const QString& caption);

  std::filesystem::path program_dir_;
  SettingsFile settings_;
  std::optional<ExamWorkspace> workspace_;
  basedata::BaseData base_data_;
  bool shown_once_ = false;

  QGroupBox* exam_box_ = nullptr;       // GroupBox6
  QLineEdit* exam_name_ = nullptr;      // Edit1
  QComboBox* exam_round_ = nullptr;     // ComboBox2
};

}  // namespace dapan::ui
