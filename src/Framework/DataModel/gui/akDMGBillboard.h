// akDMG::BillboardTransformer and the emit functions that draw an image or a
// text as a billboard: facing the document camera at a world point, one
// local unit a viewport pixel whatever the distance.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringIString.h"
#include "Framework/Graphics/Text/akGRDrawText.h"
#include "Framework/Graphics/akGRTransformer.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace vxGeom {
class Camera;
}

namespace akGR {
class Draw;
}

namespace akDMG {

/// Keeps an item facing the document camera (the vxGeom::Camera of the
/// akDMD::Camera service) at its anchor, moved by a screen offset in
/// viewport pixels, recomputing its matrix on every camera change for as
/// long as the item holds it. Local x goes to the camera's right, y to its
/// up and z towards the viewer; a local unit is one viewport pixel at the
/// anchor's depth. Without a document camera the matrix stays the identity.
class BillboardTransformer : public akGR::Transformer {
public:
    BillboardTransformer(const vxLinear::Point& anchor, const vxLinear::Vector& offset);

    vxLinear::AffineMatrix evaluate() const override { return mMatrix; }

private:
    void update(const vxGeom::Camera& camera);
    void onCameraChanged(vxGeom::Camera* camera) { update(*camera); }

    vxRTB::SignalClient mClient;
    vxLinear::Point mAnchor;
    vxLinear::Vector mOffset;
    vxLinear::AffineMatrix mMatrix;
};

/// Emits the image, its pixel size centred on the point (which the emitter's
/// transform does not move), as a billboard moved by `offset` viewport
/// pixels. Leaves the emitter in scene space with no image key or
/// transformer. An empty key or no document camera emits nothing and says
/// so on "Graphics Draw".
void drawBillboard(akGR::Draw& draw, const akRES::ImageKey& image, const vxLinear::Point& point,
                   const vxLinear::Vector& offset);

/// Emits the text (akGR::drawText) as a billboard at the point mapped by the
/// emitter's current transform. Leaves the emitter in scene space with no
/// transformer. Without a document camera emits nothing and says so.
void drawText(akGR::Draw& draw, const vxString::IString& text, const vxLinear::Point& point, const akGR::Font& font,
              akGR::TextLayout layout);

}  // namespace akDMG
