#pragma once
// The fields and answers of one sheet record, editable: the correction dialog during reading and
// the stored record editor show the same nine texts, the subjects as three boxes and the 60
// answers in an edit grid, and take them back the same way. Each dialog lays the two parts out
// itself and gives the widgets the object names its tests and settings know.
#include <array>

#include "base/sheet_record.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace dapan::ui {

struct SheetFieldsLook {
  // Object names of the editors 성명, 학과, 학년, 학번, 출신고교, 성별, 거주지, 동의서1, 동의서2
  // and of the boxes 국어, 영어, 수학.
  std::array<const char*, 9> field_names{};
  std::array<const char*, kSubjectCount> subject_names{};
  // 학번 takes at most this many characters whatever it received; 0: as many bytes as it received,
  // like the other fields.
  int student_number_max = 0;
};

class SheetFieldsEditor {
 public:
  // The widgets are children of parent; the grid is the edit grid "OvcTable1".
  SheetFieldsEditor(QWidget* parent, const SheetFieldsLook& look);

  // The fields top to bottom, the subject boxes between 학번 and 출신고교 as on the sheet.
  QFormLayout* fields() const { return fields_; }
  QTableWidget* answers() const { return answers_; }

  // Fills every widget from the record: the nine texts, the boxes from UNGSI's subject mask and
  // the answers. Each field takes at most as many code-page-949 bytes as the text it received
  // (an empty text: any length), the width the table keeps.
  void Show(const SheetRecord& record);
  // Puts what the widgets hold now into the record: the texts as typed, UNGSI as the mask of the
  // ticked boxes, the answers normalised (digits 1-5 ascending, once each), an answer cell still
  // being edited included. IMAGE1 is left as it was.
  void Take(SheetRecord& record) const;

 private:
  int student_number_max_ = 0;
  QFormLayout* fields_ = nullptr;
  std::array<QLineEdit*, 9> editors_{};  // in the order of SheetFieldsLook::field_names
  std::array<QCheckBox*, kSubjectCount> subjects_{};
  QTableWidget* answers_ = nullptr;
};

}  // namespace dapan::ui
