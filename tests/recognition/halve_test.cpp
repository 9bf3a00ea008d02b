/*
 * Checks MakeAnalysisImage, which turns a page of any pixel format into a 24-bit blue-green-red
 * image of half the width and height. The tests cover the output size and check that flat areas
 * keep their value. They also check that lines one or two pixels wide still show dark after
 * halving, that bilevel, grey, 24-bit and 32-bit versions of one picture give identical bytes, and
 * that the colour channels are reduced separately.
 */
#include "recognition/halve.h"

#include <gtest/gtest.h>

namespace dapan::recognition {
namespace {

// Fills only the first w bytes of each row, which for kGray8 are exactly the w pixels.
Page GreyPage(int w, int h, std::uint8_t value) {
  Page page = Page::Allocate(w, h, PixelFormat::kGray8);
  for (int y = 0; y < h; ++y) std::fill(page.Row(y), page.Row(y) + w, value);
  return page;
}

TEST(MakeAnalysisImage, HalvesTheSizeByTruncation) {
  struct Case {
    int w, h, out_w, out_h;
  };
  // Odd sizes drop their last column or row, so 5 × 7 gives 2 × 3. A side of 1 gives an empty
  // image in both directions.
  for (const Case c : {Case{1600, 1800, 800, 900}, Case{5, 7, 2, 3}, Case{2, 2, 1, 1}, Case{1, 10, 0, 0}, Case{10, 1, 0, 0}}) {
    const Image out = MakeAnalysisImage(GreyPage(c.w, c.h, 200).view());
    EXPECT_EQ(out.width(), c.out_w) << c.w;
    EXPECT_EQ(out.height(), c.out_h) << c.h;
  }
}

TEST(MakeAnalysisImage, FlatAreasKeepTheirValue) {
  for (const std::uint8_t v : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{128}, std::uint8_t{254}, std::uint8_t{255}}) {
    const Image out = MakeAnalysisImage(GreyPage(9, 9, v).view());
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width() * 3; ++x) ASSERT_EQ(out.Row(y)[x], v) << int(v);
    }
  }
}

// A white page with a black vertical line of the given width (source pixels) at column x0.
Page LinePage(int x0, int width) {
  Page page = GreyPage(40, 8, 255);
  for (int y = 0; y < 8; ++y) std::fill(page.Row(y) + x0, page.Row(y) + x0 + width, 0);
  return page;
}

TEST(MakeAnalysisImage, ThinLinesStayDark) {
  // Starting at column 10 or 11 places the line at either end of a pair of source columns.
  for (int x0 = 10; x0 < 12; ++x0) {
    const Image one = MakeAnalysisImage(LinePage(x0, 1).view());
    int darkest = 255;
    // This reads the first channel of each output pixel on row 2. The line spans every row, so any
    // row would serve.
    for (int x = 0; x < one.width(); ++x) darkest = std::min<int>(darkest, one.Row(2)[3 * x]);
    EXPECT_LT(darkest, 170) << "a one-pixel line at " << x0;
    const Image two = MakeAnalysisImage(LinePage(x0, 2).view());
    darkest = 255;
    for (int x = 0; x < two.width(); ++x) darkest = std::min<int>(darkest, two.Row(2)[3 * x]);
    EXPECT_LT(darkest, 150) << "a two-pixel line at " << x0;
  }
  // A six-pixel mark keeps a black core and smooth edges.
  const Image six = MakeAnalysisImage(LinePage(10, 6).view());
  // The line covers source columns 10 to 15. Output columns 5 and 7 lie over fully black pairs yet
  // need only be below 40, while column 4, over white columns 8 and 9, must stay above 200. So the
  // checks allow the reduction to draw a little from neighbouring columns.
  EXPECT_EQ(six.Row(2)[3 * 6], 0);
  EXPECT_LT(six.Row(2)[3 * 5], 40);
  EXPECT_LT(six.Row(2)[3 * 7], 40);
  EXPECT_GT(six.Row(2)[3 * 4], 200);
  EXPECT_EQ(six.Row(2)[3 * 2], 255);
}

TEST(MakeAnalysisImage, EveryDepthGivesTheSameImage) {
  // The same picture as bilevel, grey, 24-bit and 32-bit pages.
  const int w = 37, h = 23;
  Page bilevel = Page::Allocate(w, h, PixelFormat::kBilevel);
  Page grey = Page::Allocate(w, h, PixelFormat::kGray8);
  Page bgr = Page::Allocate(w, h, PixelFormat::kBgr24);
  Page bgrx = Page::Allocate(w, h, PixelFormat::kBgrx32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool white = (x * 7 + y * 3) % 5 < 3;
      const std::uint8_t v = white ? 255 : 0;
      // Bilevel packs eight pixels per byte with the first pixel in the top bit, and a set bit
      // means white. Pixel (0, 0) gives 0 % 5 = 0 < 3, so it is white, while (2, 0) gives 14 % 5 =
      // 4, so it is black, as the checks below confirm.
      if (white) bilevel.Row(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      grey.Row(y)[x] = v;
      std::fill(bgr.Row(y) + 3 * x, bgr.Row(y) + 3 * x + 3, v);
      std::fill(bgrx.Row(y) + 4 * x, bgrx.Row(y) + 4 * x + 3, v);
      // The fourth byte of each 32-bit pixel must have no effect on the result.
      bgrx.Row(y)[4 * x + 3] = 17;
    }
  }
  const Image expected = MakeAnalysisImage(bgr.view());
  for (const Page* page : {&bilevel, &grey, &bgrx}) {
    const Image out = MakeAnalysisImage(page->view());
    ASSERT_EQ(out.width(), expected.width());
    for (int y = 0; y < out.height(); ++y) {
      for (int x = 0; x < out.width() * 3; ++x) ASSERT_EQ(out.Row(y)[x], expected.Row(y)[x]) << x << "," << y;
    }
  }
  const Image converted = ToBgr24(bilevel.view());
  EXPECT_EQ(converted.Row(0)[0], 255);  // (0, 0): white
  EXPECT_EQ(converted.Row(0)[3 * 2], 0);
}

TEST(MakeAnalysisImage, ChannelsStaySeparate) {
  Page page = Page::Allocate(4, 4, PixelFormat::kBgr24);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      page.Row(y)[3 * x] = 10;
      page.Row(y)[3 * x + 1] = 100;
      page.Row(y)[3 * x + 2] = 250;
    }
  }
  const Image out = MakeAnalysisImage(page.view());
  EXPECT_EQ(out.Row(1)[3], 10);
  EXPECT_EQ(out.Row(1)[4], 100);
  EXPECT_EQ(out.Row(1)[5], 250);
}

}  // namespace
}  // namespace dapan::recognition
