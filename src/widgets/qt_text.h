#pragma once
// UTF-8 std::string and paths to and from QString.
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace dapan::ui {

inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline QString QPath(const std::filesystem::path& path) { return Q(std::string_view(path.string())); }
inline std::string U8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace dapan::ui
