#pragma once
// What the window tests read back from ui::MessageBox in test mode.
#include <QStringList>

#include "widgets/message_box.h"

namespace dapan::testing {

// The texts of the boxes shown since the last ClearShown, in order.
inline QStringList ShownTexts() {
  QStringList texts;
  for (const auto& box : ui::MessageBox::ShownBoxes()) texts << box.text;
  return texts;
}

}  // namespace dapan::testing
