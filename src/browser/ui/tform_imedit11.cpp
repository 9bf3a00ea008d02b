/*
 * Builds the stored-record editor dialog: two buttons, the text fields and answers of a
 * SheetFieldsEditor, and the sheet's picture. Edit runs Load and then exec. Save copies the
 * editor's fields into record_ and sets saved_ before accepting, while Quit clears saved_ before
 * rejecting. Edit therefore hands back a record only after Save, and Load clears saved_ at every
 * showing so an earlier save does not carry over.
 */
#include "browser/ui/tform_imedit11.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "widgets/dialog_keys.h"
#include "widgets/sheet_fields_editor.h"
#include "widgets/tform_imedit5.h"

namespace dapan::ui {

TFormImEdit11::TFormImEdit11(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImEdit11"));
  setWindowTitle(QStringLiteral("데이타 수정/조회"));
  setWindowState(Qt::WindowMaximized);

  auto* save = new QPushButton(QStringLiteral("수정내용 저장"), this);
  save->setObjectName(QStringLiteral("Button1"));
  connect(save, &QPushButton::clicked, this, &TFormImEdit11::Save);
  auto* quit = new QPushButton(QStringLiteral("종료"), this);
  quit->setObjectName(QStringLiteral("Button2"));
  connect(quit, &QPushButton::clicked, this, &TFormImEdit11::Quit);
  editor_ = std::make_unique<SheetFieldsEditor>(
      this, SheetFieldsLook{{"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"},
                            {"CheckBox1", "CheckBox2", "CheckBox3"}});

  auto* controls = new QVBoxLayout;
  controls->addWidget(save);
  controls->addWidget(quit);
  controls->addSpacing(12);
  controls->addLayout(editor_->fields());
  controls->addStretch();

  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Image1"));
  picture_->setMinimumSize(1, 1);
  // The picture takes no size of its own from the image, so a large sheet cannot push the controls
  // aside; it gets the remaining width through stretch 1 below.
  picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  picture_->setScaledContents(true);  // the sheet is stretched to fill its area

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(editor_->answers());
  layout->addWidget(picture_, 1);
  UseFieldKeys(this);
}

TFormImEdit11::~TFormImEdit11() = default;

void TFormImEdit11::Load(const SheetRecord& record, const std::filesystem::path& image_file) {
  record_ = record;
  // Cleared at each showing: closing the window any way other than Save leaves it false, so Edit
  // returns nothing.
  saved_ = false;
  editor_->Show(record);
  const QImage image = ReadSheetImage(image_file);
  // A missing or unreadable image clears the picture so the previous sheet does not stay shown;
  // hasPicture is then false.
  if (image.isNull()) {
    picture_->clear();
  } else {
    picture_->setPixmap(QPixmap::fromImage(image));
  }
}

std::optional<SheetRecord> TFormImEdit11::Edit(const SheetRecord& record, const std::filesystem::path& image_file) {
  Load(record, image_file);
  exec();
  if (!saved_) return std::nullopt;
  return record_;
}

void TFormImEdit11::Save() {
  // Take fills record_, the copy made in Load, from the editor's fields; the caller's record is
  // not touched.
  editor_->Take(record_);
  saved_ = true;
  accept();
}

bool TFormImEdit11::hasPicture() const { return !picture_->pixmap().isNull(); }

void TFormImEdit11::Quit() {
  saved_ = false;
  reject();
}

}  // namespace dapan::ui
