/*
 * Builds the widgets that show and edit a SheetRecord: nine line editors in a form, subject check
 * boxes on the row after the student number, and an answer grid. The grid has a locked
 * question-number column and one answer column per subject. Show copies a record into the widgets
 * and Take writes them back; both first close any open grid editor. Answers are normalised after
 * each finished cell edit and again in Take.
 */
#include "widgets/sheet_fields_editor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableWidget>

#include "base/sheet_record.h"
#include "widgets/dialog_parts.h"
#include "widgets/edit_grid.h"
#include "widgets/qt_text.h"

namespace dapan::ui {

namespace {

// Longest text an answer cell accepts.
constexpr int kAnswerMaxLength = 5;
// The nine editors top to bottom and the record field each one shows.
constexpr const char* kFieldCaptions[] = {"성명", "학과", "학년", "학번", "출신고교", "성별", "거주지", "동의서1", "동의서2"};
// Same order as kFieldCaptions and look.field_names; index 3 is the student number.
constexpr SheetField kFieldsShown[] = {kName, kHakgwa, kHak, kSuhom, kChul, kSex, kCity, kDong1, kDong2};
constexpr std::size_t kStudentNumberEditor = 3;
static_assert(std::size(kFieldCaptions) == std::size(kFieldsShown));

// A finished answer cell shows its answer normalised at once.
void NormaliseCell(QTableWidget* grid, int row, int column) {
  if (row < 0 || row >= kQuestionCount || column < 1 || column > kSubjectCount) return;
  QTableWidgetItem* item = EditGridItem(grid, row, column);
  const QString normal = Q(NormalAnswer(U8(item->text())));
  if (item->text() != normal) item->setText(normal);
}

}  // namespace

SheetFieldsEditor::SheetFieldsEditor(QWidget* parent, const SheetFieldsLook& look)
    : student_number_max_(look.student_number_max) {
  fields_ = new QFormLayout;
  for (std::size_t f = 0; f < editors_.size(); ++f) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(look.field_names[f]));
    editors_[f] = edit;
    fields_->addRow(QString::fromUtf8(kFieldCaptions[f]), edit);
    if (f == kStudentNumberEditor) {
      auto* boxes = new QHBoxLayout;
      for (std::size_t s = 0; s < subjects_.size(); ++s) {
        auto* box = new QCheckBox(QString::fromUtf8(kSubjectWords[s]), parent);
        box->setObjectName(QLatin1String(look.subject_names[s]));
        subjects_[s] = box;
        boxes->addWidget(box);
      }
      fields_->addRow(QStringLiteral("응시과목"), boxes);
    }
  }
  // A positive student_number_max fixes this editor's limit; otherwise Show limits it like the
  // other editors.
  if (student_number_max_ > 0) editors_[kStudentNumberEditor]->setMaxLength(student_number_max_);

  answers_ = new QTableWidget(parent);
  answers_->setObjectName(QStringLiteral("OvcTable1"));
  SetupEditGrid(answers_);
  const auto text = EditGridColumn::Kind::kText;
  SetEditGridColumns(answers_, {
                                   {QStringLiteral("문항"), 40, EditGridColumn::Kind::kLocked, 0, {}, Qt::AlignCenter},
                                   {QStringLiteral("국어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                   {QStringLiteral("영어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                   {QStringLiteral("수학"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                               });
  answers_->setRowCount(kQuestionCount);
  // For example, with a 2-pixel frame the width is 40 + 135 + 4 + 20 = 199.
  answers_->setFixedWidth(40 + 3 * 45 + 2 * answers_->frameWidth() + 20);
  for (int q = 0; q < kQuestionCount; ++q) {
    // Every cell gets an item up front; column 0 is numbered from 1.
    for (int c = 0; c <= kSubjectCount; ++c) EditGridItem(answers_, q, c);
    EditGridItem(answers_, q, 0)->setText(QString::number(q + 1));
  }
  QTableWidget* grid = answers_;
  QObject::connect(EditGridDelegateOf(grid), &EditGridDelegate::cellEdited, grid,
                   [grid](int row, int column) { NormaliseCell(grid, row, column); });
}

void SheetFieldsEditor::Show(const SheetRecord& record) {
  for (std::size_t f = 0; f < editors_.size(); ++f) {
    QLineEdit* edit = editors_[f];
    const std::string& text = *record.Text(kFieldsShown[f]);
    // Every other editor is limited to its text's byte count, so an edit cannot lengthen the field
    // beyond what the record holds.
    if (f == kStudentNumberEditor && student_number_max_ > 0) {
      edit->setText(Q(text));
    } else {
      SetTextLimitedToIt(edit, text);
    }
  }
  const int taken = record.SubjectsTaken();
  for (std::size_t s = 0; s < subjects_.size(); ++s) subjects_[s]->setChecked(TakesSubject(taken, static_cast<int>(s)));

  // The open editor is closed first so a later commit cannot overwrite the loaded answers.
  EndEditGridEditing(answers_);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int s = 0; s < kSubjectCount; ++s) {
      // Answers are indexed subject first, question second, while the grid uses the question as
      // row and the subject plus one as column.
      EditGridItem(answers_, q, s + 1)->setText(Q(record.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)]));
    }
  }
  answers_->viewport()->update();
}

void SheetFieldsEditor::Take(SheetRecord& record) const {
  for (std::size_t f = 0; f < editors_.size(); ++f) *record.Text(kFieldsShown[f]) = U8(editors_[f]->text());
  std::array<bool, kSubjectCount> ticked{};
  for (std::size_t s = 0; s < subjects_.size(); ++s) ticked[s] = subjects_[s]->isChecked();
  // Stored as the decimal text of the SubjectMask value.
  record.ungsi = std::to_string(SubjectMask(ticked));
  // Commits an answer still being typed so it reaches the item before reading.
  EndEditGridEditing(answers_);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int s = 0; s < kSubjectCount; ++s) {
      record.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)] =
          NormalAnswer(U8(EditGridItem(answers_, q, s + 1)->text()));
    }
  }
}

}  // namespace dapan::ui
