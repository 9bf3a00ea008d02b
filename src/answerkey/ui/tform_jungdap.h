#pragma once
// The answer key editor "정답 입력/수정": per subject the answer, points, rule and area of the
// 20 questions, bulk points, and the import of all three subjects from a workbook. The window
// shows KeyRows; loading, saving and normalising are the core's (answerkey/key_rows.h).
// Leaving a subject (choosing another, importing, closing) saves it after asking when changed.
#include <QDialog>

#include "answerkey/key_rows.h"
#include "answerkey/record_file.h"
#include "base/exam_workspace.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace dapan::ui {

class TFormJungdap : public QDialog {
  Q_OBJECT

 public:
  explicit TFormJungdap(ExamWorkspace workspace, QWidget* parent = nullptr);

  const answerkey::KeyRows& rows() const { return rows_; }
  int subject() const { return subject_; }
  bool modified() const { return modified_; }

  // Closing in any way saves first (asking when the subject was changed).
  void done(int result) override;

 public slots:
  void ComboBox1Change();  // subject list
  void Button1Click();     // "배점 일괄 입력"
  void Button2Click();     // "정답 파일 불러오기"
  void Button3Click();     // "종료"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void LoadSubject();
  // An open failure as the two boxes of ShowOpenFailure, a write failure as its notice.
  void ShowKeyFileError(const Error& error);
  void SaveSubject();
  void ConfirmAndSave();
  void UpdateTotal();
  void CellEdited(int row, int column);
  void ShowRow(int row);
  void ShowAllRows();
  QLineEdit* AddBulkField(QGroupBox* group, const char* name, int max_length);

  ExamWorkspace workspace_;
  answerkey::RecordFile key_file_;
  answerkey::KeyRows rows_;
  int subject_ = 0;
  bool modified_ = false;
  bool loading_ = false;
  bool shown_once_ = false;

  QTableWidget* key_grid_ = nullptr;       // OvcTable1
  QTableWidget* workbook_grid_ = nullptr;  // AdvStringGrid1, the last workbook loaded
  QComboBox* subject_box_ = nullptr;       // ComboBox1
  QLineEdit* total_ = nullptr;             // Edit4
  QLineEdit* bulk_first_ = nullptr;        // Edit1, bulk points: first question
  QLineEdit* bulk_last_ = nullptr;         // Edit2, last question
  QLineEdit* bulk_points_ = nullptr;       // Edit3, points
  QPlainTextEdit* rules_ = nullptr;        // Memo1, the rules explained
};

}  // namespace dapan::ui
