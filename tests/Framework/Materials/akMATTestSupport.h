// What the material tests share: a resource cache for image keys, keys of
// pictures made in the test, and a log of a material's signals.
#pragma once

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESTestCache.h"

#include <vector>

namespace mattest {

/// A width × height RGBA picture, bottom row first.
inline vx::Reference<vxImage::Image> picture(int width, int height, const std::vector<vxImage::Byte4>& pixels)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = pixels[i];
    return image;
}

/// A key of its own for the image, locked so that the cache keeps it: the
/// key's entry holds the only copy.
inline akRES::ImageKey keyOf(vx::Reference<vxImage::Image> image)
{
    const auto key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(std::move(image));
    key.lockResource();
    return key;
}

/// The materials a signal was sent with, in order.
class SignalLog {
public:
    explicit SignalLog(const akMAT::Material::Signal& signal)
    {
        signal.addCallback(new vxRTB::FunctionArgMember<const akMAT::Material*, SignalLog>(this, &SignalLog::onSent),
                           mClient);
    }

    int count() const { return static_cast<int>(sent.size()); }

    std::vector<const akMAT::Material*> sent;

private:
    void onSent(const akMAT::Material* material) { sent.push_back(material); }

    vxRTB::SignalClient mClient;
};

}  // namespace mattest
