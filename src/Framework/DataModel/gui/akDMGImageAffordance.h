// akDMG::ImageAffordance, an icon in three variants of one named image, and
// akDMG::ImageAtPoint, such an icon drawn as a billboard at a world point.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akGR {
class Draw;
}

namespace akDMG {

enum AffordanceState : int {
    kAffordanceDefault = 0,
    kAffordanceHighlight = 1,
    kAffordanceSelected = 2,
};

enum AffordanceAlignment : int {
    /// The image is centred on its point.
    kAffordanceCentred = 0,
    /// Shifted by half its size along the viewport's x and y, so that the
    /// point lies at its lower left corner.
    kAffordanceCorner = 1,
};

/// The items "default", "highlight" and "selected" of an image set, read
/// through the resource loader (akRES::Loader among the current services);
/// a name that is a plain image rather than a set shows that image in every
/// state. A missing item falls back to the default image; a name that
/// resolves to nothing leaves every image empty, and "Graphics Draw" says so.
class ImageAffordance : public vx::ReferenceCount {
public:
    explicit ImageAffordance(const vxString::CString& name);

    /// Makes the state's image current; another value keeps the current one.
    void setState(AffordanceState state);
    const akRES::ImageKey& currentImage() const { return mCurrent; }

private:
    akRES::ImageKey mCurrent;
    akRES::ImageKey mDefault, mHighlight, mSelected;
};

/// Placed again and drawn by its owner each time the owner emits.
class ImageAtPoint : public ImageAffordance {
public:
    ImageAtPoint(const vxString::CString& name, AffordanceAlignment alignment);

    void setWorldPosition(const vxLinear::Point& position) { mPosition = position; }
    /// In viewport pixels.
    void setScreenOffset(double x, double y)
    {
        mOffsetX = x;
        mOffsetY = y;
    }
    /// Emits the current image as a billboard (drawBillboard); nothing, as
    /// that says, when the image is empty.
    void draw(akGR::Draw& draw);

private:
    AffordanceAlignment mAlignment;
    double mOffsetX = 0, mOffsetY = 0;
    vxLinear::Point mPosition;
};

}  // namespace akDMG
