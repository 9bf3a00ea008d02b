#include "reading/sane_source.h"

namespace dapan::reading {

std::vector<PageSourceInfo> ListSaneScanners(std::string& error) {
  error.clear();
  return {};
}

ScannerCapabilities QuerySaneCapabilities(const PageSourceInfo&) { return {}; }

std::unique_ptr<PageSource> OpenSaneScanner(const PageSourceInfo&, const SourceOptions&, std::string& error) {
  error = "스캐너를 열 수 없습니다";
  return nullptr;
}

}  // namespace dapan::reading
