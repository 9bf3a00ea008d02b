#pragma once
// The analysis image: the scanned page at half its width and height, 24-bit.
#include "recognition/image.h"

namespace dapan::recognition {

// Scales the page to trunc(width / 2) × trunc(height / 2) with a smoothing filter and returns
// it as a 24-bit image (grey and bilevel pages give equal blue, green and red).
//
// The filter is a separable four-tap cosine-like kernel (1, 3, 3, 1) / 8 on each axis:
// every output pixel mixes the 2 × 2 source pixels under it with a ring of lower weight around
// them, so a printed line one source pixel wide still darkens its output pixel by about 37%,
// while scanner noise is averaged away. Pages smaller than 2 × 2 give an empty image.
Image MakeAnalysisImage(const PageView& page);

}  // namespace dapan::recognition
