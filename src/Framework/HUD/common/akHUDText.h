// akHUD::Text, a caption drawn as one text image.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Graphics/Text/akGRDrawText.h"
#include "Framework/Graphics/Text/akGRStringImageKeyData.h"
#include "Framework/HUD/akHUDView2d.h"

namespace akHUD {

/// A line of text in the default font, anchored at the view's bottom-left
/// corner; at least the minimum size, else as large as the rendered string.
class Text : public View2d {
public:
    Text(const vxString::IString& text, const vxUtil::Color& color, const vxLinear::Tuple2& minimumSize);

    const vxString::IString& text() const { return mText; }
    /// Renders the new text, lays the view out again and redraws it.
    void setText(const vxString::IString& text);

    double computeWidth() const override;
    double computeHeight() const override;
    /// Nothing for an empty text.
    void onDraw(akGR::Draw& draw) const override;

private:
    vxString::IString mText;
    vxUtil::Color mColor;
    vxLinear::Tuple2 mMinimumSize;
    akGR::Font mFont;
    akGR::TextLayout mLayout = akGR::kTextLayoutLeft;
    akGR::StringImageKey mImage;
};

}  // namespace akHUD
