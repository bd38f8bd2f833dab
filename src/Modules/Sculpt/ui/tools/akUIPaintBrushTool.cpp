/*
 * Joins a brush, a manipulator on the sculpt mesh and four session properties into a painting
 * tool. The constructor binds the properties, fills in a missing texture, connects the handlers
 * and only then builds the brush and the manipulator that uses it. Afterwards changes flow one
 * way, from a property's notice through a handler to the brush: size and strength into its
 * parameters, colour and texture into a rebuilt image.
 */
#include "Modules/Sculpt/ui/tools/akUIPaintBrushTool.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/gui/akDMGImageGenerators.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

using PaintPropertyHandler =
    vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType, PaintBrushTool>;

}  // namespace

PaintBrushTool::PaintBrushTool(const vxString::CString& name) : Tool(name)
{
    // The handles are bound first because everything below reads its values or connects its
    // handlers through them.
    cloneUnTxd(mSizeStrength.size, findSessionProperty("size"));
    cloneUnTxd(mSizeStrength.strength, findSessionProperty("strength"));
    cloneUnTxd(mColor, findSessionProperty("color"));
    cloneUnTxd(mTexture, findSessionProperty("texture"));
    akSupport::DebugPrint trace("PaintBrushTool", akSupport::kDebugTools);
    trace("PaintBrushTool created");

    // Stored before the handlers are connected: setImage runs once, below.
    if (mTexture.get().isEmpty())
        akSupport::set(mTexture.pty(), firstSculptImage("Stamps"), akSupport::ModComplete);

    // From here on a change of these properties calls handlers that use mBrush and mManipulator,
    // both still null, so no property may be set between this point and the creation of the
    // manipulator.
    mSizeStrength.size.pty()->sigModified.addCallback(
        new PaintPropertyHandler(this, &PaintBrushTool::onPropertyModified), mClient);
    mSizeStrength.strength.pty()->sigModified.addCallback(
        new PaintPropertyHandler(this, &PaintBrushTool::onPropertyModified), mClient);
    mColor.pty()->sigModified.addCallback(new PaintPropertyHandler(this, &PaintBrushTool::onColorModified), mClient);
    mTexture.pty()->sigModified.addCallback(new PaintPropertyHandler(this, &PaintBrushTool::onTextureModified),
                                            mClient);

    mBrush = new akDMG::NormalPaintBrush;
    // The mask is the same white over all its 64 × 64 pixels, so it adds no shape of its own to
    // the image.
    mBrush->setMask(akRES::ImageKey(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new akDMG::SolidColorGenerator(vxUtil::Color{1, 1, 1, 1}, 64, 64)))));
    // The handlers run only on later changes, so the values the properties already hold are
    // brought to the brush by hand.
    setImage();
    mSizeStrength.apply(mBrush->params());

    mManipulator = akMNP::PaintBrushManip::create(akDMA::findSculptMesh(), mBrush);
    mManipulator->sigPointOfInterest.addCallback(
        new vxRTB::FunctionArgMember<const vxLinear::Point&, PaintBrushTool>(this, &PaintBrushTool::onPointOfInterest),
        mClient);

    showPropertyBar("SizeStrengthColorPropBar", {&mSizeStrength.size, &mSizeStrength.strength, &mColor, &mTexture});
}

PaintBrushTool::~PaintBrushTool()
{
    // Releases the manipulator before the brush it was created with, and both before mClient,
    // which as a member is destroyed only after this body.
    mManipulator = nullptr;
    mBrush = nullptr;
}

// Reads both properties afresh, so it serves a colour change and a texture change alike.
void PaintBrushTool::setImage()
{
    const akRES::ImageKey texture = akSupport::ci().get<akRES::Loader>()->createImageKey(mTexture.get(), 0);
    // A texture that names no image paints nothing (a brush without an image
    // stamps at strength 0).
    mBrush->setImage(texture ? colored(texture, mColor.get()) : akRES::ImageKey());
}

void PaintBrushTool::onPropertyModified(vx::Reference<const akSupport::Property> property,
                                        akSupport::PropertyModType kind)
{
    // The new value must be in the brush's parameters before the cursor is driven, as
    // driveCursor() takes them from there. When copy() returns false the cursor is left alone.
    if (!mSizeStrength.copy(property.get(), mBrush->params()))
        return;
    mSizeStrength.driveCursor(*mManipulator, mBrush->params(), kind);
}

void PaintBrushTool::onColorModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType)
{
    // The kind of change is ignored, so the image follows each step of a drag and not just its
    // end.
    setImage();
}

void PaintBrushTool::onTextureModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType)
{
    setImage();
}

void PaintBrushTool::onPointOfInterest(const vxLinear::Point& point)
{
    setPointOfInterest(point);
}

void PaintBrushTool::onTransact(akTXN::Serializer& s)
{
    // The base class's state goes between doStart() and the manipulator. The brush and the
    // property handles are not passed as members here.
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    s.member(mManipulator);
    s.doEnd(this);
}

ToolInfo* initPaintBrushTool()
{
    // Ties the name "PaintBrush" to the class; each call makes a new object.
    return new ToolInfoFor<PaintBrushTool>("PaintBrush");
}

}  // namespace akUI
