#pragma once
// Scanners through SANE: listing, what a device offers, and page-by-page scanning from the
// document feeder or the flatbed. Every SANE call of the program is made under one lock, so
// listing and scanning may happen on different threads; only sane_cancel runs beside them.
#include <memory>
#include <string>
#include <vector>

#include "reading/page_sources.h"

namespace dapan::reading {

// The scanners SANE finds; error set when SANE cannot start.
std::vector<PageSourceInfo> ListSaneScanners(std::string& error);

ScannerCapabilities QuerySaneCapabilities(const PageSourceInfo& scanner);

// Opens the scanner and sets the options it offers. Null with error when it cannot be opened.
std::unique_ptr<PageSource> OpenSaneScanner(const PageSourceInfo& scanner, const SourceOptions& options,
                                            std::string& error);

}  // namespace dapan::reading
