#include "browser/ui/tform_imedit11.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/cp949.h"
#include "base/text.h"
#include "widgets/cp949_validator.h"
#include "widgets/dialog_keys.h"
#include "widgets/edit_grid.h"
#include "widgets/qt_text.h"
#include "widgets/tform_imedit5.h"

namespace dapan::ui {

namespace {
constexpr int kAnswerMaxLength = 5;

// Field captions and the record field each one shows, top to bottom as laid out.
struct FieldPlace {
  const char* caption;
  const char* name;
  SheetField field;
};
constexpr FieldPlace kUpperFields[] = {
    {"성명", "Edit1", kName},
    {"학과", "Edit2", kHakgwa},
    {"학년", "Edit3", kHak},
    {"학번", "Edit4", kSuhom},
};
constexpr FieldPlace kLowerFields[] = {
    {"출신고교", "Edit5", kChul}, {"성별", "Edit6", kSex}, {"거주지", "Edit7", kCity}, {"동의서1", "Edit8", kDong1}, {"동의서2", "Edit9", kDong2},
};
constexpr const char* kSubjectNames[] = {"국어", "영어", "수학"};

}  // namespace

TFormImEdit11::TFormImEdit11(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit11"));
  setWindowTitle(QStringLiteral("데이타 수정/조회"));
  setWindowState(Qt::WindowMaximized);

  auto* save = new QPushButton(QStringLiteral("수정내용 저장"), this);
  save->setObjectName(QStringLiteral("Button1"));
  connect(save, &QPushButton::clicked, this, &TFormImEdit11::Button1Click);
  auto* quit = new QPushButton(QStringLiteral("종료"), this);
  quit->setObjectName(QStringLiteral("Button2"));
  connect(quit, &QPushButton::clicked, this, &TFormImEdit11::Button2Click);

  auto* upper = new QFormLayout;
  for (const FieldPlace& place : kUpperFields) {
    fields_[static_cast<std::size_t>(place.field)] = AddField(place.name);
    upper->addRow(QString::fromUtf8(place.caption), fields_[static_cast<std::size_t>(place.field)]);
  }
  auto* boxes = new QHBoxLayout;
  for (int s = 0; s < kSubjectCount; ++s) {
    auto* box = new QCheckBox(QString::fromUtf8(kSubjectNames[s]), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(s + 1));
    subjects_[static_cast<std::size_t>(s)] = box;
    boxes->addWidget(box);
  }
  auto* lower = new QFormLayout;
  for (const FieldPlace& place : kLowerFields) {
    fields_[static_cast<std::size_t>(place.field)] = AddField(place.name);
    lower->addRow(QString::fromUtf8(place.caption), fields_[static_cast<std::size_t>(place.field)]);
  }

  auto* controls = new QVBoxLayout;
  controls->addWidget(save);
  controls->addWidget(quit);
  controls->addSpacing(12);
  controls->addLayout(upper);
  controls->addLayout(boxes);
  controls->addLayout(lower);
  controls->addStretch();

  OvcTable1 = new QTableWidget(this);
  OvcTable1->setObjectName(QStringLiteral("OvcTable1"));
  SetupEditGrid(OvcTable1);
  const auto text = EditGridColumn::Kind::kText;
  SetEditGridColumns(OvcTable1, {
                                    {QStringLiteral("문항"), 40, EditGridColumn::Kind::kLocked, 0, {}, Qt::AlignCenter},
                                    {QStringLiteral("국어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                    {QStringLiteral("영어"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                    {QStringLiteral("수학"), 45, text, kAnswerMaxLength, {}, Qt::AlignCenter},
                                });
  OvcTable1->setRowCount(kQuestionCount);
  OvcTable1->setFixedWidth(40 + 3 * 45 + 2 * OvcTable1->frameWidth() + 20);
  for (int q = 0; q < kQuestionCount; ++q) EditGridItem(OvcTable1, q, 0)->setText(QString::number(q + 1));
  connect(EditGridDelegateOf(OvcTable1), &EditGridDelegate::cellEdited, this, &TFormImEdit11::CellEdited);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setMinimumSize(1, 1);
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1->setScaledContents(true);  // the sheet is stretched to fill its area

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(OvcTable1);
  layout->addWidget(Image1, 1);
  UseFieldKeys(this);
}

QLineEdit* TFormImEdit11::AddField(const char* name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(QLatin1String(name));
  return field;
}

void TFormImEdit11::Load(const SheetRecord& record, const std::filesystem::path& image_file) {
  record_ = record;
  saved_ = false;
  for (const SheetField place : kRecordTextFields) {
    QLineEdit* field = fields_[static_cast<std::size_t>(place)];
    if (!field) continue;
    const std::string& text = *record.Text(place);
    // A field takes at most as many bytes as the text it received; an empty one takes any.
    delete field->validator();
    field->setValidator(text.empty() ? nullptr : new Cp949LengthValidator(cp949::ByteLength(text), field));
    field->setText(Q(text));
  }
  const int taken = record.SubjectsTaken();
  for (int s = 0; s < kSubjectCount; ++s) subjects_[static_cast<std::size_t>(s)]->setChecked(TakesSubject(taken, s));
  EndEditGridEditing(OvcTable1);
  for (int q = 0; q < kQuestionCount; ++q) {
    EditGridItem(OvcTable1, q, 0)->setText(QString::number(q + 1));
    for (int s = 0; s < kSubjectCount; ++s) {
      EditGridItem(OvcTable1, q, s + 1)->setText(Q(record.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)]));
    }
  }
  OvcTable1->viewport()->update();
  const QImage image = ReadSheetImage(image_file);
  if (image.isNull()) {
    Image1->clear();
  } else {
    Image1->setPixmap(QPixmap::fromImage(image));
  }
}

std::optional<SheetRecord> TFormImEdit11::Edit(const SheetRecord& record, const std::filesystem::path& image_file) {
  Load(record, image_file);
  exec();
  if (!saved_) return std::nullopt;
  return record_;
}

void TFormImEdit11::CellEdited(int row, int column) {
  if (row < 0 || row >= kQuestionCount || column < 1 || column > kSubjectCount) return;
  QTableWidgetItem* item = EditGridItem(OvcTable1, row, column);
  const QString normal = Q(NormalAnswer(U8(item->text())));
  if (item->text() != normal) item->setText(normal);
}

void TFormImEdit11::Button1Click() {
  for (const SheetField place : kRecordTextFields) {
    if (QLineEdit* field = fields_[static_cast<std::size_t>(place)]) *record_.Text(place) = U8(field->text());
  }
  std::array<bool, kSubjectCount> ticked{};
  for (int s = 0; s < kSubjectCount; ++s) ticked[static_cast<std::size_t>(s)] = subjects_[static_cast<std::size_t>(s)]->isChecked();
  record_.ungsi = std::to_string(SubjectMask(ticked));
  EndEditGridEditing(OvcTable1);
  for (int q = 0; q < kQuestionCount; ++q) {
    for (int s = 0; s < kSubjectCount; ++s) {
      record_.answers[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)] =
          NormalAnswer(U8(EditGridItem(OvcTable1, q, s + 1)->text()));
    }
  }
  saved_ = true;
  accept();
}

bool TFormImEdit11::hasPicture() const { return !Image1->pixmap().isNull(); }

void TFormImEdit11::Button2Click() {
  saved_ = false;
  reject();
}

}  // namespace dapan::ui
