// akGR::StringRenderer, the platform's hook that renders text into images.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/Graphics/Text/akGRFont.h"

namespace akGR {

/// Found in the service table under this type. `render` answers an RGBA
/// byte image of the text's extent in device pixels (the font's size times
/// the display scale, extents rounded up), white, with the glyph coverage
/// in alpha.
class StringRenderer {
public:
    virtual ~StringRenderer() = default;
    virtual vx::Reference<vxImage::Image> render(const vxString::IString& text, const Font& font) = 0;
};

}  // namespace akGR
