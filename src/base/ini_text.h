#pragma once
// INI text in memory: look a key up, or assign it while leaving every other byte as it was.
// Section and key names compare without regard to ASCII case, as the profile functions do;
// blanks around names and values are not part of them.
#include <optional>
#include <string>
#include <string_view>

namespace dapan::ini {

std::optional<std::string> Lookup(std::string_view text, std::string_view section, std::string_view key);

// The text with key=value in section: an existing key's line is rewritten in place, a new key
// goes after the last entry of the section, a missing section is appended at the end.
// The file's own line ending (CRLF or LF) is used for added lines.
std::string Assign(std::string_view text, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace dapan::ini
