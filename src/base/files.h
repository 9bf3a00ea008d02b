#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace dapan {

// True when the file can be opened for binary reading (it is closed again at once).
// The test for a present file everywhere.
bool FileExistsReadable(const std::filesystem::path& file);

// When the file exists, make it writable and delete it; nothing is reported.
void DeleteFileIfPresent(const std::filesystem::path& file);

// Writes bytes to file through a temporary file in the same folder and a rename, so that a
// crash leaves either the old or the new content, never a truncated file. False on failure
// (the old file is then untouched).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Whole file into a string; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

}  // namespace dapan
