// akGR::drawText, a string emitted as one textured quad.
#pragma once

#include "Components/Base/String/vxStringIString.h"
#include "Framework/Graphics/Text/akGRFont.h"

namespace akGR {

class Draw;

/// Where the text's quad lies from the anchor (the emitter's origin), its
/// corner offset for a w × h image: (0, -h), (-w, -h), (-w/2, -h), and
/// centred, (-w/2, -h/2), in coordinates with y down, else (-w/2, -3h/2).
/// Other values lay out as kTextLayoutLeft.
enum TextLayout : int {
    kTextLayoutLeft = 0,
    kTextLayoutRight = 1,
    kTextLayoutCentre = 2,
    kTextLayoutMiddle = 3,
};

/// Emits the string's image (keyed by string and font, so rendered once) as
/// a quad of its pixel size with the emitter's colour, space and settings.
void drawText(Draw& draw, const vxString::IString& text, const Font& font, TextLayout layout);

}  // namespace akGR
