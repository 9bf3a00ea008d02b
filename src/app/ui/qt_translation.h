#pragma once
// Qt's own texts (message-box buttons, file dialogs, the editors' context menus) in Korean: Qt's
// translation as Debian ships it (qt6-translations-l10n), the few file-dialog words it lacks, and
// the Korean locale for what Qt words itself (file types in the file dialog). The interface is
// Korean whatever the system language says.
class QCoreApplication;

namespace dapan::ui {

// Call before the first window or message box. False, and nothing said, when Qt's translation is
// missing: Qt's texts then stay English.
bool UseKoreanQtTexts(QCoreApplication& app);

}  // namespace dapan::ui
