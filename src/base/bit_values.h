#pragma once
#include <array>

namespace dapan {

// Entry i is the bit of option i + 1 of a question: 1, 2, 4, ..., 2048.
inline constexpr std::array<int, 12> kBitValue = [] {
  std::array<int, 12> bits{};
  for (int i = 0; i < 12; ++i) bits[static_cast<std::size_t>(i)] = 1 << i;
  return bits;
}();

}  // namespace dapan
