#pragma once
// The records browser "답안지 조회/수정": lists the stored sheets of one department, shows a
// sheet's image, edits one record and deletes one record or a whole department with their
// images. Every action opens the answer-sheet table and closes it again (browser/record_list.h).
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <string>
#include <vector>

#include "base/exam_workspace.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace dapan::ui {

class RecordGridModel;
class TFormImEdit5;
class TFormImEdit11;

class TFormImEdit4 : public QDialog {
  Q_OBJECT

 public:
  // department_items: the department list, item 0 empty (BaseData::DepartmentListItems).
  TFormImEdit4(ExamWorkspace workspace, std::vector<std::string> department_items, QWidget* parent = nullptr);

  // Prepares the empty grid (heading row and one empty data row); nothing listed.
  void SetupRecordGrid();
  // Lists the selected department, row by row, letting the window repaint as it grows.
  void ListDepartment();

  const RecordGridModel& model() const { return *model_; }
  int listed() const;
  bool listing() const { return listing_; }
  // The viewer and the editor this browser shows (made on first use).
  TFormImEdit5* viewer();
  TFormImEdit11* editor();

  void done(int result) override;

 public slots:
  void Button1Click();  // "답안지 조회"
  void Button2Click();  // "현재학생 수정"
  void Button3Click();  // "현재교시 삭제"
  void Button4Click();  // "현재학생 삭제"
  void Button5Click();  // "종료"
  void GridDblClick(const QModelIndex& index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  // The data row the cursor is on, or -1 (none, or the empty row of an empty list).
  int CurrentRecordRow() const;
  void SetActionsEnabled(bool enabled);
  bool Ask(const std::string& question);

  ExamWorkspace workspace_;
  std::vector<std::string> department_items_;
  bool shown_once_ = false;
  bool listing_ = false;
  bool close_requested_ = false;
  int close_result_ = Rejected;

  QComboBox* department_box_ = nullptr;  // ComboBox1
  QList<QPushButton*> buttons_;
  QTableView* grid_ = nullptr;  // AdvStringGrid1
  RecordGridModel* model_ = nullptr;
  TFormImEdit5* viewer_ = nullptr;
  TFormImEdit11* editor_ = nullptr;
};

}  // namespace dapan::ui
