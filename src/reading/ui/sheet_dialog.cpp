/*
 * Gives the analysis dialogs their shared behaviour. Each opens maximised, puts the focus on
 * FirstFocus whenever it is shown, and holds the sheet's state only for the length of one showing.
 * FitBox builds the check box that switches a SheetPicture between fitted and natural size.
 */
#include "reading/ui/sheet_dialog.h"

#include <QCheckBox>

#include "widgets/sheet_picture.h"

namespace dapan::ui {

SheetDialog::SheetDialog(QWidget* parent, const char* object_name) : QDialog(parent) {
  setObjectName(QLatin1String(object_name));
  setWindowState(Qt::WindowMaximized);
}

void SheetDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus is set after the base showEvent, so FirstFocus wins over Qt's default focus choice.
  if (QWidget* first = FirstFocus()) first->setFocus();
}

void SheetDialog::Bind(reading::SheetState& state) {
  state_ = &state;
  Fill(state);
}

void SheetDialog::ShowModal() {
  exec();
  // exec returns only when the showing ends, so state() is null again between showings.
  state_ = nullptr;
}

QCheckBox* SheetDialog::FitBox(SheetPicture* picture, bool fitted) {
  auto* box = new QCheckBox(QStringLiteral("이미지 화면에 맞춤"), this);
  box->setObjectName(QStringLiteral("CheckBox1"));
  box->setChecked(fitted);
  // The picture is set here directly because the connection below is made only after setChecked
  // has already run.
  picture->SetFitted(fitted);
  connect(box, &QCheckBox::toggled, picture, [picture](bool on) { picture->SetFitted(on); });
  return box;
}

}  // namespace dapan::ui
