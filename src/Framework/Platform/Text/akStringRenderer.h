// akStringRenderer, the platform's text renderer: FreeType faces found
// through fontconfig, without a toolkit.
#pragma once

#include "Framework/Graphics/Text/akGRStringRenderer.h"

#include <memory>

/// One line of text in a face found by name: a face the machine lacks is
/// replaced by fontconfig's best match for the name. The size in points is
/// taken as pixels at display scale 1. The image is as wide as the pen's
/// advance and as tall as the face's ascender to descender, each rounded up
/// to whole pixels, with the baseline at the ascender; glyphs are white,
/// their coverage in alpha. Faces stay open for the renderer's life. Main
/// thread only.
class akStringRenderer : public akGR::StringRenderer {
public:
    /// Device pixels per point.
    explicit akStringRenderer(double displayScale);
    ~akStringRenderer() override;

    /// An RGBA byte image, rows bottom first; zero-sized when no face can be
    /// loaded at all.
    vx::Reference<vxImage::Image> render(const vxString::IString& text, const akGR::Font& font) override;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
