#pragma once
// Scanners through SANE: listing, what a device offers, and page-by-page scanning from the
// document feeder or the flatbed. Every SANE call of the program is made under one lock, so
// listing and scanning may happen on different threads; only sane_cancel runs beside them.
#include <memory>
#include <string>
#include <vector>

#include "reading/page_sources.h"

namespace dapan::reading {

// The scanners SANE finds; the error when SANE cannot start or list them.
Result<std::vector<PageSourceInfo>> ListSaneScanners();

ScannerCapabilities QuerySaneCapabilities(const PageSourceInfo& scanner);

// Opens the scanner and sets the options it offers. Null with the error when it cannot be opened.
Result<std::unique_ptr<PageSource>> OpenSaneScanner(const PageSourceInfo& scanner, const SourceOptions& options);

}  // namespace dapan::reading
