/*
 * Turns a string into an image through a key, moves the emitter's origin by the layout's offset
 * and emits a quad of the image's size. The shift sits between a transform push and pop, so the
 * caller's space is unchanged afterwards.
 */
#include "Framework/Graphics/Text/akGRDrawText.h"

#include "Framework/Graphics/Text/akGRStringImageKeyData.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"

namespace akGR {

void drawText(Draw& draw, const vxString::IString& text, const Font& font, TextLayout layout)
{
    const akRES::ImageKey image = StringImageKey::create(text, font);
    draw.pushTransform();
    const vxLinear::Tuple2 size = image->size();
    const double w = size.mFirst, h = size.mSecond;
    switch (layout) {
    case kTextLayoutRight:
        draw.translate(-w, 0, 0);
        break;
    case kTextLayoutCentre:
        draw.translate(-w / 2, 0, 0);
        break;
    case kTextLayoutMiddle:
        // This adds to the -h shift below: with y down and h 20, +10 and -20 leave the quad's
        // corner at -10, centred on the anchor.
        draw.translate(-w / 2, draw.getCoordinateSystem() == kCoordinatesDown ? h / 2 : -h / 2, 0);
        break;
    default:
        break;
    }
    draw.translate(0, -h, 0);
    draw.setQuad(w, h);
    draw.setImageKey(image);
    draw.emit();
    draw.clearImageKey();
    draw.popTransform();
}

}  // namespace akGR
