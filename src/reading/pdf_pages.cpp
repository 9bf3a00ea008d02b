/*
 * Opens PDF files with poppler and renders them one page at a time into 24-bit BGR pages. Open
 * accepts only a document that loads, is not locked and has pages. Render computes the pixel size
 * at the requested DPI, refuses bad or oversized pages before rendering, and copies the rendered
 * rows into a newly allocated Page. Each error names the file, and Render's errors also give the
 * 1-based page.
 */
#include <cmath>
#include <cstring>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include "reading/page_source.h"
#include "recognition/image_files.h"

namespace dapan::reading {

// Keeps the poppler types out of the header.
struct PdfPages::Impl {
  std::filesystem::path file;
  std::unique_ptr<poppler::document> document;
};

namespace {

// Poppler writes its complaints about damaged files to stderr; the caller reports them itself.
void Quiet(const std::string&, void*) {}

}  // namespace

PdfPages::PdfPages(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfPages::~PdfPages() = default;

Result<std::unique_ptr<PdfPages>> PdfPages::Open(const std::filesystem::path& file) {
  // This handler is global to the process and is set again on each Open.
  poppler::set_debug_error_function(Quiet, nullptr);
  Result<std::unique_ptr<PdfPages>> result;
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->document.reset(poppler::document::load_from_file(file.string()));
  if (!impl->document) {
    result.error = MakeError(ErrorCode::kBadContent, file.string(), "PDF 파일을 읽을 수 없습니다", {});
  } else if (impl->document->is_locked()) {
    result.error = MakeError(ErrorCode::kCannotOpen, file.string(), "암호가 걸린 PDF 파일입니다", {});
  } else if (impl->document->pages() <= 0) {
    result.error = MakeError(ErrorCode::kBadContent, file.string(), "PDF 파일에 쪽이 없습니다", {});
  } else {
    result.value.reset(new PdfPages(std::move(impl)));
  }
  return result;
}

int PdfPages::count() const { return impl_->document->pages(); }

SourcePage PdfPages::Render(int index, double dpi) const {
  SourcePage out;
  out.file = impl_->file;
  out.page = index + 1;
  const auto fail = [&out](ErrorCode code, std::string message) {
    out.error = MakeError(code, out.file.string(), std::move(message), {});
    return out;
  };
  const std::string page_name = "PDF " + std::to_string(index + 1) + "쪽";
  std::unique_ptr<poppler::page> page(impl_->document->create_page(index));
  if (!page) return fail(ErrorCode::kBadContent, page_name + "을 읽을 수 없습니다");
  const poppler::rectf box = page->page_rect();
  // PDF sizes are in points, 72 to the inch. For example, an A4 page of 595.276 × 841.89 pt at 200
  // DPI becomes ceil(1653.5) × ceil(2338.6) = 1654 × 2339 pixels.
  const double width = std::ceil(box.width() * dpi / 72.0);
  const double height = std::ceil(box.height() * dpi / 72.0);
  // Written as a negation so that a NaN size also fails.
  if (!(width >= 1 && height >= 1 && width < 1e6 && height < 1e6)) {
    return fail(ErrorCode::kBadContent, page_name + "의 크기가 잘못되었습니다");
  }
  // The size limit is checked before rendering, so an oversized page is refused before poppler
  // allocates its image.
  if (std::string problem = recognition::PageSizeProblem(static_cast<std::int64_t>(width),
                                                         static_cast<std::int64_t>(height));
      !problem.empty()) {
    return fail(ErrorCode::kTooLarge, std::move(problem));
  }
  poppler::page_renderer renderer;
  // BGR24 matches PixelFormat::kBgr24, so the rows can be copied unchanged.
  renderer.set_image_format(poppler::image::format_bgr24);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
  if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
    return fail(ErrorCode::kBadContent, page_name + "을 그릴 수 없습니다");
  }
  out.image = recognition::Page::Allocate(image.width(), image.height(), recognition::PixelFormat::kBgr24);
  // Rows are copied one at a time because poppler's bytes_per_row may include padding beyond width
  // × 3; only the pixel bytes are copied.
  const std::size_t row_bytes = static_cast<std::size_t>(image.width()) * 3;
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(out.image.Row(y), image.const_data() + static_cast<std::ptrdiff_t>(y) * image.bytes_per_row(),
                row_bytes);
  }
  return out;
}

}  // namespace dapan::reading
