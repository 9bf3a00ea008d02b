/*
 * Drives scanners through the SANE C library: lists the devices it finds, reports what one offers,
 * and opens one as a PageSource that yields scanned pages one at a time. SaneUse keeps a
 * process-wide count so that sane_init runs for the first user and sane_exit for the last; each
 * Device holds one such use plus one open handle, and wraps finding and setting its options.
 * OpenSaneScanner sets the source, then the mode, then the resolution, and hands the Device to
 * SanePageSource. Its Next runs sane_start, sane_get_parameters and sane_read for each frame and
 * feeds the bytes to PageBuilder, which assembles the Page. Starting, stopping, listing and every
 * call on a device handle take SaneLock, except the sane_cancel in Cancel, which runs without it
 * so another thread can stop a scan while a read holds the lock.
 */
#include "reading/sane_source.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "recognition/image_files.h"

namespace dapan::reading {

namespace {

using recognition::Page;
using recognition::PixelFormat;

// Every SANE call but sane_cancel is made under this lock: backends need not be reentrant.
std::recursive_mutex& SaneLock() {
  // A function-local static, so it exists before its first use whatever the order of static
  // initialisation; recursive, so a thread that already holds it may take it again without
  // deadlocking.
  static std::recursive_mutex lock;
  return lock;
}

// The switch has no default, so a value it does not list falls to the final return and shows its
// number, e.g. "알 수 없는 오류 (99)".
std::string StatusText(SANE_Status status) {
  switch (status) {
    case SANE_STATUS_GOOD: return "정상";
    case SANE_STATUS_UNSUPPORTED: return "지원하지 않는 작업입니다";
    case SANE_STATUS_CANCELLED: return "취소되었습니다";
    case SANE_STATUS_DEVICE_BUSY: return "스캐너가 사용 중입니다";
    case SANE_STATUS_INVAL: return "잘못된 값입니다";
    case SANE_STATUS_EOF: return "더 읽을 자료가 없습니다";
    case SANE_STATUS_JAMMED: return "급지대에 용지가 걸렸습니다";
    case SANE_STATUS_NO_DOCS: return "급지대에 용지가 없습니다";
    case SANE_STATUS_COVER_OPEN: return "스캐너 덮개가 열려 있습니다";
    case SANE_STATUS_IO_ERROR: return "스캐너와 통신할 수 없습니다 (입출력 오류)";
    case SANE_STATUS_NO_MEM: return "메모리가 부족합니다";
    case SANE_STATUS_ACCESS_DENIED: return "스캐너를 쓸 권한이 없습니다";
  }
  return "알 수 없는 오류 (" + std::to_string(static_cast<int>(status)) + ")";
}

// A scanner's failure: the operator's sentence ending in the status in Korean, where the device
// (or SANE itself), and SANE's own words for the status.
Error DeviceError(std::string where, const std::string& sentence, SANE_Status status) {
  // SANE's own text is kept as the error's detail; a null from sane_strstatus becomes an empty
  // detail instead of being dereferenced.
  const char* words = sane_strstatus(status);
  return MakeError(ErrorCode::kDevice, std::move(where), sentence + StatusText(status), words ? words : "");
}

// A page the scanner sent that cannot be taken.
Error ScanError(ErrorCode code, std::string where, std::string message) {
  // These errors carry no detail text, since the fault is found here in the received data rather
  // than reported as a SANE status.
  return MakeError(code, std::move(where), std::move(message), {});
}

// SANE is started by the first user and stopped by the last, so that every listing reads the
// configuration afresh (a scanner plugged in since is found) while an open scanner keeps it.
int sane_users = 0;
// Written by sane_init in SaneUse::Acquire and read by VersionText; both counters are touched only
// under SaneLock.
SANE_Int sane_version = 0;

// One counted use of the SANE library. held_ makes Release idempotent, so an explicit Release
// followed by the destructor gives the use back only once; copying is deleted because two copies
// would give it back twice.
class SaneUse {
 public:
  SaneUse() = default;
  SaneUse(const SaneUse&) = delete;
  SaneUse& operator=(const SaneUse&) = delete;
  ~SaneUse() { Release(); }

  Error Acquire() {
    std::lock_guard lock(SaneLock());
    if (sane_users == 0) {
      // When sane_init fails, neither the count nor held_ changes, so the later Release does
      // nothing and the next Acquire tries sane_init again.
      const SANE_Status status = sane_init(&sane_version, nullptr);
      if (status != SANE_STATUS_GOOD) {
        return DeviceError("SANE", "스캐너 인터페이스(SANE)를 시작할 수 없습니다: ", status);
      }
    }
    ++sane_users;
    held_ = true;
    return {};
  }

  void Release() {
    if (!held_) return;
    std::lock_guard lock(SaneLock());
    held_ = false;
    // Handles must be closed before the last use goes: Device::Close closes its handle first and
    // releases its use last.
    if (--sane_users == 0) sane_exit();
  }

 private:
  bool held_ = false;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
  // which it does not accept.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string VersionText(std::string_view device_name) {
  // The backend is the part before the first ':'; a name without ':' is used whole, because find
  // gives npos and substr then takes everything. The numbers are meaningful only once sane_init
  // has run.
  const std::string backend(device_name.substr(0, device_name.find(':')));
  return backend + ", SANE " + std::to_string(SANE_VERSION_MAJOR(sane_version)) + "." +
         std::to_string(SANE_VERSION_MINOR(sane_version)) + "." + std::to_string(SANE_VERSION_BUILD(sane_version));
}

// An open device, closed with the object.
class Device {
 public:
  // Closing in the destructor also gives back the SANE use, so a Device whose Open failed leaves
  // no count behind.
  ~Device() { Close(); }

  Error Open(const PageSourceInfo& scanner) {
    // The SANE use is taken before sane_open so the library is running. If sane_open then fails,
    // the use stays held until Close, which the destructor runs.
    if (Error error = use_.Acquire()) return error;
    std::lock_guard lock(SaneLock());
    const SANE_Status status = sane_open(scanner.device_name.c_str(), &handle_);
    if (status != SANE_STATUS_GOOD) {
      handle_ = nullptr;
      return DeviceError(scanner.device_name, "스캐너를 열 수 없습니다 (" + scanner.product_name + "): ", status);
    }
    device_name_ = scanner.device_name;
    return {};
  }

  void Close() {
    if (handle_) {
      std::lock_guard lock(SaneLock());
      // sane_cancel first stops any scan still in progress before the handle is closed.
      sane_cancel(handle_);
      sane_close(handle_);
      handle_ = nullptr;
    }
    // Runs even without a handle, so a failed Open gives back its use too.
    use_.Release();
  }

  SANE_Handle handle() const { return handle_; }
  const std::string& device_name() const { return device_name_; }

  // The option of that name that can be set, with its number.
  const SANE_Option_Descriptor* Find(std::string_view name, SANE_Int& number) const {
    // Option 0 holds the number of options, so the search starts at 1. A name that exists but is
    // inactive or read-only counts as absent, and number is written only on a match.
    std::lock_guard lock(SaneLock());
    SANE_Int count = 0;
    if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return nullptr;
    for (SANE_Int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, i);
      if (option && option->name && name == option->name && SANE_OPTION_IS_ACTIVE(option->cap) &&
          SANE_OPTION_IS_SETTABLE(option->cap)) {
        number = i;
        return option;
      }
    }
    return nullptr;
  }

  std::vector<std::string> StringList(std::string_view name) const {
    // An option that is missing, not a string, or not constrained to a list gives an empty vector;
    // the list itself ends at a null pointer.
    std::vector<std::string> values;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = Find(name, number);
    if (option && option->type == SANE_TYPE_STRING && option->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
      for (const SANE_String_Const* item = option->constraint.string_list; *item; ++item) values.emplace_back(*item);
    }
    return values;
  }

  bool SetString(std::string_view name, const std::string& value) {
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = Find(name, number);
    if (!option || option->type != SANE_TYPE_STRING) return false;
    // The buffer is at least option->size bytes, the size the option's value has, and at least one
    // byte longer than the value; it starts zeroed, so the value is terminated. E.g. size 32 and
    // "Color" give "Color" plus 27 zero bytes.
    std::vector<char> buffer(std::max<std::size_t>(static_cast<std::size_t>(option->size), value.size() + 1), '\0');
    std::memcpy(buffer.data(), value.data(), value.size());
    std::lock_guard lock(SaneLock());
    // The backend's refusal comes back as false; OpenSaneScanner uses it to keep its own guess of
    // feeder or flatbed.
    return sane_control_option(handle_, number, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
  }

  // The resolutions offered: a list as given, a range sampled at the usual steps.
  std::vector<int> Resolutions() const {
    // Both integer and fixed-point options are read; to_dpi rounds a fixed value to the nearest
    // whole dpi, e.g. 299.6 becomes 300.
    std::vector<int> values;
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = Find(SANE_NAME_SCAN_RESOLUTION, number);
    if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED)) return values;
    const auto to_dpi = [option](SANE_Word word) {
      return option->type == SANE_TYPE_FIXED ? static_cast<int>(std::lround(SANE_UNFIX(word))) : static_cast<int>(word);
    };
    if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
      const SANE_Word* list = option->constraint.word_list;
      // In a SANE word list the first word is the count, so the values are list[1] to
      // list[list[0]].
      for (SANE_Word i = 1; i <= list[0]; ++i) values.push_back(to_dpi(list[i]));
    } else if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
      const int low = to_dpi(option->constraint.range->min);
      const int high = to_dpi(option->constraint.range->max);
      // A range is sampled at these common steps; a range too narrow to hold any of them, e.g. 250
      // to 280, is given as its two ends instead. The range's quantisation is not consulted.
      for (int dpi : {75, 100, 150, 200, 240, 300, 400, 600}) {
        if (dpi >= low && dpi <= high) values.push_back(dpi);
      }
      if (values.empty()) values = {low, high};
    }
    // Sorted and deduplicated, so each value appears once in rising order; a fixed list whose
    // entries round to the same dpi keeps one of them.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
  }

  // Sets the resolution offered nearest to dpi (the device rounds a range itself).
  void SetResolution(int dpi) {
    SANE_Int number = 0;
    const SANE_Option_Descriptor* option = Find(SANE_NAME_SCAN_RESOLUTION, number);
    // Only a single-word option is set; one of another size, such as separate x and y values, is
    // left at the device's setting.
    if (!option || option->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return;
    if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
      const std::vector<int> offered = Resolutions();
      if (!offered.empty()) {
        // Nearest offered value; on a tie the lower wins, because the list is sorted and
        // min_element keeps the first, e.g. offered 200 and 300 with 250 asked gives 200.
        dpi = *std::min_element(offered.begin(), offered.end(),
                                [dpi](int a, int b) { return std::abs(a - dpi) < std::abs(b - dpi); });
      }
    }
    SANE_Word word = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
    std::lock_guard lock(SaneLock());
    // The status is not checked; nothing reports a refused value.
    sane_control_option(handle_, number, SANE_ACTION_SET_VALUE, &word, nullptr);
  }

 private:
  SaneUse use_;
  SANE_Handle handle_ = nullptr;
  std::string device_name_;
};

// Case-insensitive substring test: e.g. "Automatic Document Feeder" and "ADF Duplex" count as
// feeder entries, "Flatbed" does not.
bool IsFeederSource(std::string_view name) {
  const std::string lower = Lower(name);
  for (const char* word : {"adf", "feeder", "document", "duplex", "sheet"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

// The source entry to use: a one-sided feeder entry, or a flatbed one; empty when none fits.
std::string PickSourceEntry(const std::vector<std::string>& entries, bool feeder) {
  // The first plain entry of the wanted kind wins; otherwise the first entry of that kind. For the
  // feeder, {"Flatbed", "ADF Duplex", "ADF Front"} gives "ADF Front", with "ADF Duplex" only as
  // fallback. A flatbed entry is plain only when it names "flatbed".
  std::string fallback;
  for (const std::string& entry : entries) {
    if (IsFeederSource(entry) != feeder) continue;
    const std::string lower = Lower(entry);
    const bool plain = feeder ? lower.find("duplex") == std::string::npos && lower.find("back") == std::string::npos
                              : lower.find("flatbed") != std::string::npos;
    if (plain) return entry;
    if (fallback.empty()) fallback = entry;
  }
  return fallback;
}

// The colour mode to use: the one asked for when offered, else colour, else the device's own.
std::string PickMode(const std::vector<std::string>& modes, const std::string& wanted) {
  // An empty wanted value goes straight to the search for colour. An empty result means the caller
  // sets nothing and the device keeps its current mode.
  if (!wanted.empty() && std::find(modes.begin(), modes.end(), wanted) != modes.end()) return wanted;
  for (const std::string& mode : modes) {
    if (mode == SANE_VALUE_SCAN_MODE_COLOR) return mode;
  }
  return {};
}

// The received frames of one page, converted as they arrive.
class PageBuilder {
 public:
  // One builder per page: a single frame for grey or RGB, or three single-channel frames of a
  // three-pass scan written into the same BGR page.
  explicit PageBuilder(std::string device_name) : device_name_(std::move(device_name)) {}

  // Starts a frame; false with error when its format cannot be taken.
  bool BeginFrame(const SANE_Parameters& params, Error& error) {
    params_ = params;
    const bool gray = params.format == SANE_FRAME_GRAY;
    const bool rgb = params.format == SANE_FRAME_RGB;
    const bool single = params.format == SANE_FRAME_RED || params.format == SANE_FRAME_GREEN ||
                        params.format == SANE_FRAME_BLUE;
    // Accepted: grey at 1, 8 or 16 bits, and RGB or a single channel at 8 or 16 bits.
    const bool depth_ok = params.depth == 8 || params.depth == 16 || (gray && params.depth == 1);
    if ((!gray && !rgb && !single) || !depth_ok || params.pixels_per_line <= 0 || params.bytes_per_line <= 0) {
      error = ScanError(ErrorCode::kWrongFormat, device_name_,
                        "지원하지 않는 스캔 형식입니다 (형식 " + std::to_string(static_cast<int>(params.format)) +
                            ", " + std::to_string(params.depth) + "비트)");
      return false;
    }
    const std::int64_t samples = rgb ? 3 : 1;
    // A line must hold every sample it announces: RGB at 8 bits and 1000 pixels needs at least
    // 3000 bytes per line. Widened to 64 bits so the product cannot overflow.
    if (static_cast<std::int64_t>(params.bytes_per_line) * 8 <
        static_cast<std::int64_t>(params.pixels_per_line) * samples * params.depth) {
      error = ScanError(ErrorCode::kBadContent, device_name_, "스캐너가 보낸 줄의 길이가 맞지 않습니다");
      return false;
    }
    // With the length announced the size is checked here; an unknown length (lines not above 0) is
    // checked row by row in TakeRow.
    if (params.lines > 0 && static_cast<std::int64_t>(params.pixels_per_line) * params.lines > recognition::kMaxPagePixels) {
      error = ScanError(ErrorCode::kTooLarge, device_name_, "스캔한 쪽이 너무 큽니다");
      return false;
    }
    // A later channel frame keeps the page the earlier ones filled and must match its width and
    // format; any other frame starts a fresh page.
    if (single && !page_.pixels.empty()) {
      if (page_.format != PixelFormat::kBgr24 || page_.width != params.pixels_per_line) {
        error = ScanError(ErrorCode::kBadContent, device_name_, "색 채널의 크기가 서로 다릅니다");
        return false;
      }
    } else {
      page_ = Page{};
      page_.width = params.pixels_per_line;
      page_.format = gray ? (params.depth == 1 ? PixelFormat::kBilevel : PixelFormat::kGray8) : PixelFormat::kBgr24;
      // Rows are padded to whole 32-bit words: 1000 bilevel pixels take 125 bytes, stored in 128;
      // 1001 grey pixels are stored in 1004.
      page_.stride = (static_cast<std::ptrdiff_t>(page_.width) * recognition::BitsPerPixel(page_.format) + 31) / 32 * 4;
      page_.height = 0;
    }
    // Reset per frame, so each channel of a three-pass scan is written from row 0 again.
    row_.clear();
    line_ = 0;
    return true;
  }

  // Takes bytes of the frame; false with error when the page grows too large.
  bool Add(const SANE_Byte* data, std::size_t size, Error& error) {
    // sane_read chunks do not line up with rows, so bytes gather in row_ until one full line is
    // there. With 3000 bytes per line, a 65536-byte read gives 21 rows and leaves 2536 bytes for
    // the next call.
    const std::size_t bpl = static_cast<std::size_t>(params_.bytes_per_line);
    while (size > 0) {
      const std::size_t take = std::min(size, bpl - row_.size());
      row_.insert(row_.end(), data, data + take);
      data += take;
      size -= take;
      if (row_.size() == bpl) {
        if (!TakeRow(error)) return false;
        row_.clear();
      }
    }
    return true;
  }

  // Ends the frame: the page has the lines announced (missing ones white), or those received.
  void EndFrame() {
    // Rows announced but not received are added; for grey and RGB they are set white, while a
    // channel frame leaves them alone so it does not erase what earlier channels wrote, new rows
    // being white already. With an unknown length the page keeps just the rows received, and bytes
    // of an unfinished last row are not written.
    if (params_.lines > 0) {
      while (line_ < params_.lines) {
        EnsureRow(line_);
        if (params_.format == SANE_FRAME_GRAY || params_.format == SANE_FRAME_RGB) {
          std::memset(page_.Row(line_), 0xFF, static_cast<std::size_t>(page_.stride));
        }
        ++line_;
      }
    }
  }

  Page Take() { return std::move(page_); }

 private:
  // Rows are added as they come; a frame of unknown length grows the page.
  void EnsureRow(int y) {
    // Grows the page to y + 1 rows, the new bytes 0xFF, which is white in every format built here.
    if (y < page_.height) return;
    page_.height = y + 1;
    page_.pixels.resize(static_cast<std::size_t>(page_.stride) * static_cast<std::size_t>(page_.height), 0xFF);
  }

  int Sample(const std::uint8_t* row, int index) const {
    // A 16-bit sample keeps its high byte, e.g. 0xABCD becomes 0xAB.
    if (params_.depth == 16) {
      std::uint16_t value;
      std::memcpy(&value, row + 2 * index, 2);  // host byte order
      return value >> 8;
    }
    return row[index];
  }

  bool TakeRow(Error& error) {
    // Rows beyond the announced count are dropped but reading goes on, so the frame still ends at
    // EOF.
    if (params_.lines > 0 && line_ >= params_.lines) return true;  // more than announced: ignored
    // For a frame of unknown length this is the only size limit: it fails as soon as the next row
    // would push width times rows past kMaxPagePixels.
    if (static_cast<std::int64_t>(line_ + 1) * page_.width > recognition::kMaxPagePixels) {
      error = ScanError(ErrorCode::kTooLarge, device_name_, "스캔한 쪽이 너무 큽니다");
      return false;
    }
    EnsureRow(line_);
    std::uint8_t* out = page_.Row(line_);
    const std::uint8_t* in = row_.data();
    const int width = page_.width;
    switch (params_.format) {
      case SANE_FRAME_GRAY:
        if (params_.depth == 1) {
          // SANE lineart: a set bit is black; ours is the other way round.
          const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
          // Only the bytes that hold pixels are written; the rest of the stride keeps its fill.
          for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(~in[i]);
        } else {
          for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(Sample(in, x));
        }
        break;
      case SANE_FRAME_RGB:
        // SANE sends R, G, B in order; the page is BGR, so red goes to byte 2 and blue to byte 0.
        for (int x = 0; x < width; ++x) {
          out[3 * x + 2] = static_cast<std::uint8_t>(Sample(in, 3 * x));
          out[3 * x + 1] = static_cast<std::uint8_t>(Sample(in, 3 * x + 1));
          out[3 * x + 0] = static_cast<std::uint8_t>(Sample(in, 3 * x + 2));
        }
        break;
      default: {  // one channel of a three-pass scan
        // The same byte positions as for RGB: red 2, green 1, blue 0.
        const int channel = params_.format == SANE_FRAME_RED ? 2 : params_.format == SANE_FRAME_GREEN ? 1 : 0;
        for (int x = 0; x < width; ++x) out[3 * x + channel] = static_cast<std::uint8_t>(Sample(in, x));
        break;
      }
    }
    ++line_;
    return true;
  }

  const std::string device_name_;
  SANE_Parameters params_{};
  Page page_;
  std::vector<std::uint8_t> row_;
  int line_ = 0;
};

// Each Next yields one page, or nullopt at the end or on failure, with error() telling which; once
// finished, every later Next returns nullopt at once. A flatbed gives a single page; a feeder
// scans until it reports no more paper.
class SanePageSource : public PageSource {
 public:
  SanePageSource(std::unique_ptr<Device> device, bool feeder) : device_(std::move(device)), feeder_(feeder) {}
  ~SanePageSource() override = default;

  std::optional<SourcePage> Next() override {
    if (done_ || cancelled_) return Finish();
    if (!feeder_ && pages_ == 1) return Finish();
    PageBuilder builder(device_->device_name());
    for (;;) {  // the frames of one page: one, or three for a three-pass scanner
      SANE_Status status;
      {
        std::lock_guard lock(SaneLock());
        scanning_ = true;
        // scanning_ is set and cancelled_ checked under the lock before sane_start, so a Cancel
        // that came first keeps the scan from starting.
        status = cancelled_ ? SANE_STATUS_CANCELLED : sane_start(device_->handle());
      }
      // Only after at least one page does an empty feeder mean the end; with no page yet, Fail
      // reports it as an error.
      if (status == SANE_STATUS_NO_DOCS && pages_ > 0) return Finish();  // the feeder is empty
      if (status != SANE_STATUS_GOOD) return Fail(status);
      SANE_Parameters params{};
      {
        std::lock_guard lock(SaneLock());
        status = sane_get_parameters(device_->handle(), &params);
      }
      if (status != SANE_STATUS_GOOD) return Fail(status);
      // BeginFrame has already put its error into error_, which Finish leaves in place.
      if (!builder.BeginFrame(params, error_)) return Finish();
      std::vector<SANE_Byte> buffer(64 * 1024);
      for (;;) {
        SANE_Int length = 0;
        {
          std::lock_guard lock(SaneLock());
          status = cancelled_ ? SANE_STATUS_CANCELLED
                              : sane_read(device_->handle(), buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
        }
        // A cancelled scan may end in EOF as well: the page is not whole.
        if (cancelled_) return Finish();
        if (status == SANE_STATUS_EOF) break;
        if (status != SANE_STATUS_GOOD) return Fail(status);
        if (!builder.Add(buffer.data(), static_cast<std::size_t>(length), error_)) return Finish();
      }
      builder.EndFrame();
      // Without last_frame the loop starts the next frame and the builder keeps the page, as a
      // three-pass scan needs.
      if (params.last_frame) break;
    }
    Page image = builder.Take();
    // No row arrived and none was announced.
    if (image.height == 0) {
      error_ = ScanError(ErrorCode::kBadContent, device_->device_name(), "스캐너가 빈 쪽을 보냈습니다");
      return Finish();
    }
    ++pages_;
    SourcePage page;
    // Pages are numbered from 1 in the order scanned.
    page.page = pages_;
    page.image = std::move(image);
    return page;
  }

  void Cancel() override {
    // The flag is set first so that Next, checking it under the lock, stops before its next start
    // or read; sane_cancel runs without the lock because Next holds it during a read.
    cancelled_ = true;
    // SANE lets a scan be cancelled from another thread; the reading thread then gets CANCELLED.
    if (scanning_) sane_cancel(device_->handle());
  }

  Error error() const override { return error_; }
  bool MovesPaper() const override { return feeder_; }

 private:
  std::optional<SourcePage> Fail(SANE_Status status) {
    // A cancelled scan sets no error, so it ends like a normal finish. Otherwise the message names
    // the page that failed: with three pages done, "4번째 쪽을 스캔할 수 없습니다: ".
    if (status != SANE_STATUS_CANCELLED && !cancelled_) {
      error_ = DeviceError(device_->device_name(),
                           pages_ == 0 ? "스캔을 시작할 수 없습니다: "
                                       : std::to_string(pages_ + 1) + "번째 쪽을 스캔할 수 없습니다: ",
                           status);
    }
    return Finish();
  }

  std::optional<SourcePage> Finish() {
    // done_ makes this run once; scanning_ false tells Cancel that no scan needs stopping.
    if (!done_) {
      done_ = true;
      std::lock_guard lock(SaneLock());
      sane_cancel(device_->handle());
      scanning_ = false;
    }
    return std::nullopt;
  }

  std::unique_ptr<Device> device_;
  const bool feeder_;
  int pages_ = 0;
  bool done_ = false;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> scanning_ = false;
  Error error_;
};

}  // namespace

Result<std::vector<PageSourceInfo>> ListSaneScanners() {
  Result<std::vector<PageSourceInfo>> listed;
  std::vector<PageSourceInfo>& scanners = listed.value;
  // The SANE use lasts only for this call, so SANE stops again when no scanner is open and the
  // next listing starts it afresh.
  SaneUse use;
  if ((listed.error = use.Acquire())) return listed;
  std::lock_guard lock(SaneLock());
  const SANE_Device** devices = nullptr;
  // SANE_FALSE asks for network devices as well as local ones.
  const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
  if (status != SANE_STATUS_GOOD) {
    listed.error = DeviceError("SANE", "스캐너 목록을 읽을 수 없습니다: ", status);
    return listed;
  }
  std::map<std::string, int> uses;
  // Null fields become empty strings and a missing model falls back to the device name; everything
  // is copied out while SANE is still running.
  for (const SANE_Device** device = devices; device && *device; ++device) {
    PageSourceInfo info;
    info.kind = PageSourceInfo::Kind::kScanner;
    info.device_name = (*device)->name ? (*device)->name : "";
    info.manufacturer = (*device)->vendor ? (*device)->vendor : "";
    info.product_family = (*device)->type ? (*device)->type : "";
    info.version_info = VersionText(info.device_name);
    const std::string model = (*device)->model ? (*device)->model : info.device_name;
    info.product_name = info.manufacturer.empty() ? model : info.manufacturer + " " + model;
    ++uses[info.product_name];
    scanners.push_back(std::move(info));
  }
  // Two scanners of the same make and model are told apart by their device names.
  for (PageSourceInfo& info : scanners) {
    // E.g. two entries both named "V M" become "V M (b:1)" and "V M (b:2)"; a unique name is left
    // as it is.
    if (uses[info.product_name] > 1) info.product_name += " (" + info.device_name + ")";
  }
  return listed;
}

ScannerCapabilities QuerySaneCapabilities(const PageSourceInfo& scanner) {
  // The device is opened only for the query and closed when the function returns; an open failure
  // leaves just the error set.
  ScannerCapabilities capabilities;
  Device device;
  if ((capabilities.error = device.Open(scanner))) return capabilities;
  capabilities.resolutions = device.Resolutions();
  capabilities.modes = device.StringList(SANE_NAME_SCAN_MODE);
  for (const std::string& entry : device.StringList(SANE_NAME_SCAN_SOURCE)) {
    (IsFeederSource(entry) ? capabilities.has_feeder : capabilities.has_flatbed) = true;
  }
  // Without a source option the kind is guessed from the SANE type: "sheetfed" means a feeder,
  // anything else a flatbed.
  if (!capabilities.has_feeder && !capabilities.has_flatbed) {
    (Lower(scanner.product_family).find("sheetfed") != std::string::npos ? capabilities.has_feeder
                                                                        : capabilities.has_flatbed) = true;
  }
  return capabilities;
}

Result<std::unique_ptr<PageSource>> OpenSaneScanner(const PageSourceInfo& scanner, const SourceOptions& options) {
  Result<std::unique_ptr<PageSource>> opened;
  auto device = std::make_unique<Device>();
  if ((opened.error = device->Open(scanner))) return opened;
  // Source first: the other options may depend on it. Whether pages come from a feeder: the
  // source set, or for a device without that choice its kind.
  bool feeder = Lower(scanner.product_family).find("sheetfed") != std::string::npos;
  const std::vector<std::string> entries = device->StringList(SANE_NAME_SCAN_SOURCE);
  if (!entries.empty()) {
    std::string entry = PickSourceEntry(entries, options.feeder);
    // With no entry of the wanted kind, the other kind is used. feeder changes only when the
    // device accepts the entry, so a refusal keeps the guess from the device type.
    if (entry.empty()) entry = PickSourceEntry(entries, !options.feeder);
    if (!entry.empty() && device->SetString(SANE_NAME_SCAN_SOURCE, entry)) feeder = IsFeederSource(entry);
  }
  // A refused mode or resolution is not reported.
  const std::string mode = PickMode(device->StringList(SANE_NAME_SCAN_MODE), options.mode);
  if (!mode.empty()) device->SetString(SANE_NAME_SCAN_MODE, mode);
  device->SetResolution(options.resolution_dpi);
  // feeder decides whether Next stops after one page and what MovesPaper reports.
  opened.value = std::make_unique<SanePageSource>(std::move(device), feeder);
  return opened;
}

}  // namespace dapan::reading
