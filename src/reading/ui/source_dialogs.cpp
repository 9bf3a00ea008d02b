#include "reading/ui/source_dialogs.h"

namespace dapan::reading::ui {

std::optional<PageSourceInfo> ChooseSource(QWidget*, const std::string&) { return std::nullopt; }
bool EditSourceOptions(QWidget*, const PageSourceInfo&, SourceOptions&) { return false; }
bool CloseOpenSourceDialog() { return false; }
bool SourceDialogOpen() { return false; }
std::unique_ptr<PageSource> StartPageSource(QWidget*, const SettingsFile&, bool) { return nullptr; }
void SetSourceListerForTests(std::function<std::vector<PageSourceInfo>(std::string*)>) {}

}  // namespace dapan::reading::ui
