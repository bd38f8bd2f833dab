// vxImage::loadEXR, the reading of an EXR file into a float RGB image.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImageImage.h"

namespace vxImage {

/// The largest width and height of an EXR data window that is read.
constexpr int EXRMaxDimension = 16384;

/// Reads the EXR file at `path` (a UTF-8 file name) into a new image of
/// pixel type 6 (red, green and blue floats; the file's alpha is dropped)
/// with the size of the file's data window and no wrapping. Rows run bottom
/// first: the window's pixel (x, y) lands in row max y - y. Columns are
/// shifted cyclically so that the window's column at three quarters of its
/// width, floor(3W / 4), becomes column 0, and column x - min x moves to
/// (x - min x - floor(3W / 4)) mod W.
///
/// Decodes with OpenEXR's global thread count, a band of rows at a time, so
/// that beside the result only a band of half pixels is held. Before OpenEXR
/// reads the file, checkEXRHeaders refuses headers that would make it
/// allocate more than the file's bytes justify, or a picture beyond the
/// budget of EXRMaxPixels. A missing, unreadable or
/// malformed file throws an exception of OpenEXR's (Iex::BaseExc), passed
/// through; so do the refusals, and a data window wider or taller than
/// EXRMaxDimension, each as Iex::InputExc before any pixel memory is
/// allocated.
vx::Reference<Image> loadEXR(const char* path);

}  // namespace vxImage
