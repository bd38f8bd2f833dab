// MViewTexture, pictures turned into the viewer's power-of-two RGBA textures.
#pragma once

#include "Zuvoroda/Mesh/ZuvorodaTexture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace MViewTexture {

/// Each side raised to the next power of two, then halved while above 2048.
QSize potSize(QSize size);

/// A new record (malloc) owning pixels from `allocate`: the picture
/// stretched over the power-of-two size, RGBA premultiplied. None for a null
/// picture or when either allocation fails.
_texture_* potTexture(const QImage& image, void* (*allocate)(std::uint32_t) = texture_aligned_malloc);

/// A picture from outside, a PNG or JPEG decoded whole on any thread by the
/// bounded reader: null when it is none, or when its header states a side
/// beyond maxSide, refused before its pixels are decoded.
QImage readPicture(const QByteArray& bytes, int maxSide);

}  // namespace MViewTexture
