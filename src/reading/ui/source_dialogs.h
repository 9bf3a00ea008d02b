#pragma once
// The page-source dialogs of the reading window: "원본 선택" lists the scanners and "이미지 파일",
// "장치 설정 구성" shows the chosen source's options. StartPageSource goes through the whole
// start of a scanning run with them. While one of them is open, a further press of a read button
// closes it instead (CloseOpenSourceDialog).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reading/page_sources.h"

class QWidget;

namespace dapan {
class SettingsFile;
}

namespace dapan::ui {

inline constexpr const char* kChooseSourceTitle = "원본 선택";
inline constexpr const char* kSourceSettingsTitle = "장치 설정 구성";

// The selection dialog: the sources found (scanners are listed in the background, so the dialog
// opens at once with "이미지 파일"), the one named current selected. nullopt when cancelled.
std::optional<reading::PageSourceInfo> ChooseSource(QWidget* parent, const std::string& current);

// The settings dialog for the source; true when confirmed (options then hold the choice).
bool EditSourceOptions(QWidget* parent, const reading::PageSourceInfo& info, reading::SourceOptions& options);

// Closes an open selection or settings dialog (or a scanner search) as its "취소" would; true
// when one was open. A read button calls this first and does nothing more when it gives true.
bool CloseOpenSourceDialog();
bool SourceDialogOpen();

// Starting a scanning run, from the remembered source: with show_settings false the remembered
// source is used as it is (the selection dialog only when it is not found, the settings dialog
// only when the file source has nothing to read); with show_settings true both dialogs are shown.
// The source is then opened and, once open, remembered with its options. Null when nothing is to
// be read: cancelled, or a failure already shown to the operator ("Twain 설치 필요" when no
// scanner interface can be started and the operator did not pick the file source).
std::unique_ptr<reading::PageSource> StartPageSource(QWidget* parent, const SettingsFile& settings, bool show_settings);

// Tests: replaces the listing of sources (ListPageSources).
void SetSourceListerForTests(std::function<Result<std::vector<reading::PageSourceInfo>>()> lister);

}  // namespace dapan::ui
