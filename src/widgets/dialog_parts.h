#pragma once
// Pieces the three reading dialogs share: the heading and problem panels, the buttons, and the
// editors limited to the length of the text they received.
#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dapan::ui {

// "%d번째 답안지 오류 내용"
QString SheetHeading(int sheet_counter);

// The heading panel (bold, raised) and the problem panel (red text, wrapping).
QLabel* HeaderPanel(QWidget* parent, const char* name);
QLabel* ProblemPanel(QWidget* parent, const char* name);

enum class ButtonLook { kPlain, kSave, kStop };
// A tall dialog button; kSave in blue, kStop in red text.
QPushButton* DialogButton(QWidget* parent, const char* name, const char* caption, ButtonLook look);

// Puts the text into the editor and limits it to as many code-page-949 bytes as the text has
// (an empty text: any length), the byte count the table keeps.
void SetTextLimitedToIt(QLineEdit* edit, const std::string& text);

// Limits the editor to max_bytes code-page-949 bytes.
void LimitBytes(QLineEdit* edit, std::size_t max_bytes);

}  // namespace dapan::ui
