// The document view's image generators: images derived from other images
// (or from nothing) on first access and cached by their parameters, as
// procedural images of the resource loader. A source without an image (its
// picture file missing or undecodable) gives a key without an image too.
#pragma once

#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Resources/akRESImageGenerator.h"

namespace akDMG {

/// The RGBA byte source with red, green and blue multiplied by the colour's,
/// each clamped to a byte; alpha is kept and the colour's alpha unused.
class MultColorGenerator : public akRES::ImageGenerator1<vxUtil::Color> {
public:
    using ImageGenerator1::ImageGenerator1;
    bool hasPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;
    unsigned long getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;

protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& sources) const override;
};

/// The source resized (bilinearly) so that its longer side is the size in
/// pixels; the shorter one is rounded half to even.
class ResampleGenerator : public akRES::ImageGenerator1<int> {
public:
    using ImageGenerator1::ImageGenerator1;
    bool hasPredeterminedSize(const vx::vector<akRES::ImageKey>&) const override { return true; }
    unsigned long getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;

protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& sources) const override;
};

/// The RGBA byte source with its colour multiplied by its alpha.
class PremultAlphaGenerator : public akRES::ImageGenerator0 {
public:
    bool hasPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;
    unsigned long getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;

protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& sources) const override;
};

/// A width × height RGBA byte image of one colour, from no source.
class SolidColorGenerator : public akRES::ImageGenerator3<vxUtil::Color, int, int> {
public:
    using ImageGenerator3::ImageGenerator3;
    bool hasPredeterminedSize(const vx::vector<akRES::ImageKey>&) const override { return true; }
    unsigned long getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;

protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& sources) const override;
};

/// Whether no colour byte of the key's RGBA byte image exceeds its alpha;
/// true for a key without an image, which has nothing to premultiply.
bool hasPremultAlpha(const akRES::ImageKey& image);

}  // namespace akDMG
