#pragma once
// The reading window "학생 카드 입력": the recognition settings, the operator's choices the sheets
// are checked against (department, subjects, which checks), the roster and the answer key's
// correct-option counts loaded when it opens, and the grid of the sheets stored since then.
// "답안지 리딩" reads from the remembered page source, "설정 + 읽기" lets the operator choose the
// source and its settings first. Pages come one at a time from a worker thread (PagePump); each
// is analysed here, with its modal dialogs, before the next one is taken.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "base/exam_workspace.h"
#include "base/settings_file.h"
#include "reading/reading_choices.h"
#include "reading/reading_run.h"
#include "reading/reading_state.h"
#include "recognition/recognition_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dapan::reading {
class PageSource;
struct SourcePage;
}

namespace dapan::ui {

class PagePump;
class ReadingDialogs;
class WidgetPrompter;

// The items of the sensitivity list, index 0 (level 4) to 9 (level 13).
extern const char* const kSensitivityItems[recognition::kSensitivityLevels];

// The window is the run's report: an unreadable page is told, a stored sheet becomes a grid row.
class TFormImCard : public QDialog, private reading::RunReport {
  Q_OBJECT

 public:
  static constexpr int kGridColumns = 71;
  static constexpr int kFirstAnswerColumn = 11;

  // department_items: the base data's department entries, blanks removed, entry 0 empty.
  TFormImCard(ExamWorkspace workspace, SettingsFile settings, std::vector<std::string> department_items,
              QWidget* parent = nullptr);
  ~TFormImCard() override;

  // Saves the settings, ends a run in progress (its worker stops before the window goes).
  void done(int result) override;

  int storedCount() const { return stored_; }
  int sheetCounter() const { return run_ ? run_->sheet_counter() : 1; }
  const reading::NameRoster& roster() const { return roster_; }
  const reading::CorrectOptionCounts& correctOptions() const { return correct_options_; }
  ReadingDialogs& dialogs() const { return *dialogs_; }
  bool scanning() const { return pump_ != nullptr; }
  bool analysing() const { return busy_; }

  // Starts a scanning run on an opened source (what the read buttons do once the source is
  // chosen and opened); nothing while a run is going on.
  void StartRun(std::unique_ptr<reading::PageSource> source);

  // What the next page is analysed with, from the controls as they stand.
  recognition::RecognitionSettings Settings() const;
  reading::ReadingChoices Choices() const;

 public slots:
  void AdvGlowButton4Click();  // "설정 + 읽기"
  void AdvGlowButton3Click();  // "답안지 리딩"
  void BitBtn5Click();         // "종료"

 signals:
  // A page has been analysed (the run may go on or have been told to stop).
  void pageDone();
  // The run is over and the read buttons are enabled again.
  void scanningEnded();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void LoadSettings();
  void SaveSettings();
  void LoadCorrectOptions();
  void ClearGrid();
  void StartScanning(bool show_settings);
  void ReceivePage(const reading::SourcePage& page);
  void Unreadable(const reading::SourcePage& page) override;
  void Analysed(const reading::SourcePage& page, const reading::AnalyseResult& result,
                const reading::SheetState& state) override;
  void ScannerDisabled(const QString& error);
  void AddSheetRow(const recognition::DecodedSheet& sheet);
  void SetReadButtonsEnabled(bool enabled);
  void LetWindowRepaint();

  ExamWorkspace workspace_;
  SettingsFile settings_;
  std::vector<std::string> department_items_;
  reading::NameRoster roster_;
  reading::CorrectOptionCounts correct_options_{};
  std::unique_ptr<ReadingDialogs> dialogs_;
  std::unique_ptr<WidgetPrompter> prompter_;
  std::unique_ptr<reading::ReadingRun> run_;  // the current or last run
  PagePump* pump_ = nullptr;
  int stored_ = 0;      // sheets stored since the window opened (rows of the grid)
  bool busy_ = false;      // a page is being analysed
  bool starting_ = false;  // the source dialogs are open
  bool close_requested_ = false;

  QComboBox* sensitivity_ = nullptr;           // SensorCombo, "판독 감도"
  QLineEdit* min_dark_ = nullptr;              // sEdit1, dark pixels from which a cell is marked
  QLineEdit* add_width_ = nullptr;             // sEdit2
  QLineEdit* add_height_ = nullptr;            // sEdit3
  QLineEdit* row_pitch_ = nullptr;             // Edit1, "행 간격"
  QLineEdit* row_start_ = nullptr;             // Edit2, "시작"
  QCheckBox* takes_korean_ = nullptr;          // CheckBox1, "국어"
  QCheckBox* takes_english_ = nullptr;         // CheckBox2, "영어"
  QCheckBox* takes_maths_ = nullptr;           // CheckBox3, "수학"
  QCheckBox* roster_check_ = nullptr;          // CheckBox4, "명단에서 학번 비교 검사"
  QCheckBox* blank_check_ = nullptr;           // CheckBox5, "공백검사"
  QCheckBox* multi_check_ = nullptr;           // CheckBox6, "중복검사"
  QCheckBox* doubt_check_ = nullptr;           // CheckBox7, "애매한 표기 검사", remembered in the settings file
  QComboBox* department_box_ = nullptr;        // ComboBox1
  QPushButton* read_with_settings_ = nullptr;  // AdvGlowButton4, "설정 + 읽기"
  QPushButton* read_ = nullptr;                // AdvGlowButton3, "답안지 리딩"
  QPushButton* quit_ = nullptr;                // BitBtn5, "종료"
  QTableWidget* grid_ = nullptr;               // AdvGrid1, the sheets stored since the window opened
};

}  // namespace dapan::ui
