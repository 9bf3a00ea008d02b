// Windows bitmaps: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up or top-down.
#include <array>
#include <bit>

#include "recognition/image_files.h"

namespace dapan::recognition {
namespace {

// The compression values of the BMP format that are accepted: BI_RGB, BI_BITFIELDS and
// BI_ALPHABITFIELDS. Every other value is refused further down.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Little-endian reads; callers make sure the bytes at `at` onward lie inside the span.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // The shift is the number of trailing zero bits and max the mask's value range. For the 16-bit
  // green mask 0x03E0 the shift is 5 and max is 31, so a value of 31 gives 255 and 16 gives
  // 16*255/31 = 131.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t Get(std::uint32_t pixel) const {
    // A zero mask reads as 0 for every pixel.
    if (max == 0) return 0;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
  }
};

DecodedImage Fail(std::string message) {
  DecodedImage result;
  result.error = ImageError("BMP 이미지가 손상되었습니다", std::move(message));
  return result;
}

}  // namespace

DecodedImage DecodeBmp(std::span<const std::uint8_t> b) {
  // 26 bytes hold the file header and every field of the 12-byte header that is read. The check on
  // header_size then makes sure a larger header lies inside the buffer before its fields at
  // offsets up to 49 are read.
  if (b.size() < 26) return Fail("머리 부분이 잘렸습니다");
  const std::uint32_t data_offset = U32(b, 10);
  const std::uint32_t header_size = U32(b, 14);
  // b.size() is at least 26 here, so the subtraction cannot wrap.
  if (header_size < 12 || header_size > b.size() - 14) return Fail("정보 머리 부분이 잘렸습니다");

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = kBiRgb, colours_used = 0;
  // Only the 12-byte header or one of at least 40 bytes is accepted. A 16-byte header is refused,
  // while a 108- or 124-byte header is read through its first 40 bytes.
  if (header_size != 12 && header_size < 40) return Fail("지원하지 않는 머리 부분(" + std::to_string(header_size) + ")");
  const bool core = header_size == 12;
  if (core) {  // the old 12-byte header: 16-bit sizes, 3-byte palette entries
    width = U16(b, 18);
    // The old header's height is a signed 16-bit value, so it can also mark a top-down image.
    height = static_cast<std::int16_t>(U16(b, 20));
    bits = U16(b, 24);
  } else {
    width = static_cast<std::int32_t>(U32(b, 18));
    height = static_cast<std::int32_t>(U32(b, 22));
    bits = U16(b, 28);
    compression = U32(b, 30);
    colours_used = U32(b, 46);
  }
  // A negative height means the rows are stored top to bottom; the height is made positive before
  // the size check.
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (std::string problem = PageSizeProblem(width, height); !problem.empty()) {
    DecodedImage result;
    result.error = ImageError("BMP 이미지: " + problem);
    return result;
  }
  if (compression != kBiRgb && compression != kBiBitfields && compression != kBiAlphaBitfields) {
    return Fail("압축된 BMP(" + std::to_string(compression) + ")는 지원하지 않습니다");
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Fail(std::to_string(bits) + "비트 BMP는 지원하지 않습니다");
  }

  // Channel masks of 16- and 32-bit pixels: after the 40-byte header, or inside a larger one.
  std::uint32_t masks[3] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0x00FF00u,
                            bits == 16 ? 0x001Fu : 0x0000FFu};
  // With BI_RGB the default masks stay in use: 5-5-5 bits for 16-bit pixels and 8-8-8 for 32-bit
  // pixels.
  if (compression != kBiRgb && bits >= 16) {
    const std::size_t at = 14 + 40;
    if (at + 12 > b.size()) return Fail("색 마스크가 잘렸습니다");
    for (int i = 0; i < 3; ++i) masks[i] = U32(b, at + 4 * static_cast<std::size_t>(i));
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

  // Palette: entries after the header (and after the masks of a 40-byte BITFIELDS header).
  std::array<std::array<std::uint8_t, 3>, 256> palette{};  // missing entries stay black
  bool grey_palette = true;
  if (bits <= 8) {
    const std::size_t entry = core ? 3 : 4;
    // A count of 0 or more than 256 means the full table; 4 bits with a count of 0 gives 16
    // entries.
    std::size_t count = colours_used == 0 || colours_used > 256 ? (std::size_t{1} << bits) : colours_used;
    const std::size_t at = 14 + header_size;
    // The count is cut to the whole entries actually present after the header.
    count = std::min(count, (b.size() - std::min(b.size(), at)) / entry);
    for (std::size_t i = 0; i < count; ++i) {
      palette[i] = {b[at + i * entry], b[at + i * entry + 1], b[at + i * entry + 2]};
      // The palette counts as grey only if every entry read has three equal channels.
      grey_palette = grey_palette && palette[i][0] == palette[i][1] && palette[i][1] == palette[i][2];
    }
  }

  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  // Rows are padded to a multiple of 4 bytes: 101 pixels at 24 bits are 303 bytes, and (2424 + 31)
  // / 32 * 4 gives 304.
  const std::size_t row_bytes = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
  // data_offset is checked first so that b.size() - data_offset cannot wrap.
  if (data_offset > b.size() || row_bytes * static_cast<std::size_t>(h) > b.size() - data_offset) {
    return Fail("그림 데이터가 잘렸습니다");
  }

  // Only palette images with an all-grey palette become single-channel pages; 16-, 24- and 32-bit
  // images always become BGR.
  const bool grey = bits <= 8 && grey_palette;
  Page page = Page::Allocate(w, h, grey ? PixelFormat::kGray8 : PixelFormat::kBgr24);
  for (int y = 0; y < h; ++y) {
    // A bottom-up file stores the last row first, so output row y reads file row h-1-y.
    const std::uint8_t* in = b.data() + data_offset + row_bytes * static_cast<std::size_t>(top_down ? y : h - 1 - y);
    std::uint8_t* out = page.Row(y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t bgr[3];
      if (bits <= 8) {
        const int per_byte = 8 / static_cast<int>(bits);
        // Pixels are packed from the high bits: at 4 bits, an even x takes shift 4 and an odd x
        // shift 0; at 1 bit, x = 0 takes shift 7.
        const int shift = 8 - static_cast<int>(bits) * (x % per_byte + 1);
        // The index is at most 2^bits - 1, which is no more than 255, so it stays inside the
        // table; entries the file did not supply read as black.
        const unsigned index = (in[x / per_byte] >> shift) & ((1u << bits) - 1);
        bgr[0] = palette[index][0];
        bgr[1] = palette[index][1];
        bgr[2] = palette[index][2];
      } else if (bits == 24) {
        bgr[0] = in[3 * x];
        bgr[1] = in[3 * x + 1];
        bgr[2] = in[3 * x + 2];
      } else {
        // The span covers only this row, so the reads stay within the row's padded bytes.
        const std::uint32_t pixel = bits == 16 ? U16({in, row_bytes}, 2 * static_cast<std::size_t>(x))
                                               : U32({in, row_bytes}, 4 * static_cast<std::size_t>(x));
        bgr[0] = blue.Get(pixel);
        bgr[1] = green.Get(pixel);
        bgr[2] = red.Get(pixel);
      }
      if (grey) {
        // For a grey palette the three channels are equal, so blue alone gives the grey value.
        out[x] = bgr[0];
      } else {
        out[3 * x] = bgr[0];
        out[3 * x + 1] = bgr[1];
        out[3 * x + 2] = bgr[2];
      }
    }
  }
  DecodedImage result;
  result.pages.push_back(std::move(page));
  return result;
}

}  // namespace dapan::recognition
