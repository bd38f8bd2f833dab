/*
 * Paints a picture through a stamp onto the sculpt mesh, with the picture shown in a frame on the
 * screen. One image key, built by setImage() from texture, size limit and colour, goes to
 * manipulator, brush and frame together, so what is seen is what is painted. Property notices
 * rebuild the picture or the mask, or adjust the brush and the frame's opacity, while the stroke
 * signals dim the frame and hand its placement to the manipulator. The constructor must create
 * brush, manipulator and frame before the first setImage().
 */
#include "Modules/Sculpt/ui/tools/akUIProjPaintBrushTool.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/gui/akDMGImageGenerators.h"
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"
#include "Framework/DataModel/gui/akDMGPaintBrush.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/common/akHUDButton.h"
#include "Framework/Manipulators/brush/akMNPPaintBrushManip.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/ui/hud/akUIFramedImage.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

const char* const kToggleShown = "Sculpt/RubFrameTextureToggleImageSetON";
const char* const kToggleHidden = "Sculpt/RubFrameTextureToggleImageSetOFF";

using ProjPropertyHandler = vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>,
                                                       akSupport::PropertyModType, ProjPaintBrushTool>;

// Wraps one generator and its input in a new key and takes the raw generator into a reference.
// Since the result is a key again, steps can be chained, each taking the one before as its input.
akRES::ImageKey projProcedural(akRES::ImageGenerator* generator, const akRES::ImageKey& input)
{
    return vxKRCache::Key<akRES::ProceduralImageKeyData>::create(vx::Reference<akRES::ImageGenerator>(generator),
                                                                 vx::vector<akRES::ImageKey>{input});
}

}  // namespace

int ProjPaintBrushTool::pictureSizeLimit()
{
    // Adding 0.5 before the cut to int rounds to the nearest: 264 DPI gives 1024.32, then 1024.82,
    // then 1024.
    return int(akSupport::getDisplayDPI() * 3.88 + 0.5);
}

ProjPaintBrushTool::ProjPaintBrushTool(const vxString::CString& name) : Tool(name)
{
    cloneUnTxd(mSizeStrength.size, findSessionProperty("size"));
    cloneUnTxd(mSizeStrength.strength, findSessionProperty("strength"));
    cloneUnTxd(mColor, findSessionProperty("color"));
    cloneUnTxd(mColorize, findSessionProperty("colorize"));
    cloneUnTxd(mTexture, findSessionProperty("texture"));
    cloneUnTxd(mStamp, findSessionProperty("stamp"));
    cloneUnTxd(mTextureVisible, findSessionProperty("textureVisible"));
    cloneUnTxd(mTextureAutoDimming, findSessionProperty("textureAutoDimming"));
    akSupport::DebugPrint trace("ProjPaintBrushTool", akSupport::kDebugTools);
    trace("ProjPaintBrushTool created");

    // Stored before the handlers are connected, which then run none of them.
    akSupport::set(mTextureVisible.pty(), true, akSupport::ModComplete);
    // Only an empty name is replaced, so a texture or stamp chosen earlier is kept.
    if (mTexture.get().isEmpty())
        akSupport::set(mTexture.pty(), firstSculptTexture(), akSupport::ModComplete);
    if (mStamp.get().isEmpty())
        akSupport::set(mStamp.pty(), firstSculptImage("Stamps"), akSupport::ModComplete);

    // These handlers use the brush, the manipulator and the frame, which are still null here, so
    // no property may be set until they exist.
    mSizeStrength.size.pty()->sigModified.addCallback(
        new ProjPropertyHandler(this, &ProjPaintBrushTool::onPropertyModified), mClient);
    mSizeStrength.strength.pty()->sigModified.addCallback(
        new ProjPropertyHandler(this, &ProjPaintBrushTool::onPropertyModified), mClient);
    // Colour, colorize and texture all feed the same picture and so share a handler.
    // textureAutoDimming needs none: it is read at the moment a strength drag ends.
    mColor.pty()->sigModified.addCallback(new ProjPropertyHandler(this, &ProjPaintBrushTool::onPictureModified),
                                          mClient);
    mColorize.pty()->sigModified.addCallback(new ProjPropertyHandler(this, &ProjPaintBrushTool::onPictureModified),
                                             mClient);
    mTexture.pty()->sigModified.addCallback(new ProjPropertyHandler(this, &ProjPaintBrushTool::onPictureModified),
                                            mClient);
    mStamp.pty()->sigModified.addCallback(new ProjPropertyHandler(this, &ProjPaintBrushTool::onStampModified), mClient);
    mTextureVisible.pty()->sigModified.addCallback(
        new ProjPropertyHandler(this, &ProjPaintBrushTool::onTextureVisibleModified), mClient);

    mBrush = new akDMG::ScreenPaintBrush;
    // This generated mask stands only until setStamp() puts the stamp in its place below.
    mBrush->setMask(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
        vx::Reference<akRES::ImageGenerator>(new akDMG::MaskGenerator(64, 64))));
    mSizeStrength.apply(mBrush->params());

    mManipulator = akMNP::PaintBrushManip::create(akDMA::findSculptMesh(), mBrush);
    mManipulator->sigBeginStroke.addCallback(
        new vxRTB::FunctionVoidMember<ProjPaintBrushTool>(this, &ProjPaintBrushTool::onBeginPainting), mClient);
    mManipulator->sigEndStroke.addCallback(
        new vxRTB::FunctionVoidMember<ProjPaintBrushTool>(this, &ProjPaintBrushTool::onEndPainting), mClient);

    mFrame = new FramedImage;
    mFrame->setAlpha(kRestingOpacity);
    mFrame->setImageVisible(mTextureVisible.get());

    // Starts with the "shown" images, which agrees with textureVisible having been set to true
    // above.
    mToggle = new akHUD::Button(kToggleShown);
    mFrame->addSubView(mToggle);
    mToggle->setRight(akHUD::Coord{1.0, -3.0, true});
    mToggle->setTop(akHUD::Coord{0.0, 3.0, true});
    mToggle->sigClick.addCallback(new vxRTB::FunctionArgMember<vx::Reference<akHUD::Button>, ProjPaintBrushTool>(
                                      this, &ProjPaintBrushTool::onTextureToggleClicked),
                                  mClient);

    // Comes after the manipulator, the brush and the frame are made, because setImage() gives the
    // picture to all three.
    setImage();
    setStamp();

    showPropertyBar("ProjBrushToolBar", {&mSizeStrength.size, &mSizeStrength.strength, &mColor, &mColorize, &mTexture,
                                         &mStamp, &mTextureVisible, &mTextureAutoDimming});
}

ProjPaintBrushTool::~ProjPaintBrushTool()
{
    // Only drops the references; taking the views off the screen is the work of onTxnDestroyed().
    // The manipulator goes before the brush it was created with.
    mTextureKey = akRES::ImageKey();
    mToggle = nullptr;
    mFrame = nullptr;
    mManipulator = nullptr;
    mBrush = nullptr;
}

void ProjPaintBrushTool::onTxnDestroyed()
{
    // The pointers are tested and then cleared, so a second call, or one after the views are gone,
    // does nothing to them. The toggle is a subview of the frame and is removed before it, and the
    // base class is told last.
    if (mToggle) {
        mToggle->remove();
        mToggle = nullptr;
    }
    if (mFrame) {
        mFrame->remove();
        mFrame = nullptr;
    }
    Tool::onTxnDestroyed();
}

void ProjPaintBrushTool::setImage()
{
    const int limit = pictureSizeLimit();
    // The cast applies to the first factor, so the whole product is computed as unsigned long; a
    // limit of 1024 gives 4194304.
    mTextureKey =
        akSupport::ci().get<akRES::Loader>()->createImageKey(mTexture.get(), (unsigned long)(limit)*limit * 4);
    akRES::ImageKey picture = mTextureKey;
    // A texture that names no image shows and paints nothing.
    if (picture) {
        // One side over the limit is enough: at a limit of 1024 a 2048 × 512 picture is resampled,
        // while 1024 × 1024 passes unchanged.
        if (picture->xSize() > limit || picture->ySize() > limit)
            picture = projProcedural(new akDMG::ResampleGenerator(limit), picture);
        // Skipped when the alpha is already multiplied in, as doing it twice would darken
        // translucent pixels: white at alpha 0.5 becomes 0.5 once, but 0.25 the second time.
        if (!akDMG::hasPremultAlpha(picture))
            picture = projProcedural(new akDMG::PremultAlphaGenerator, picture);
        // The tint comes last, on the reduced and premultiplied picture. With colorize off, a
        // colour change still rebuilds the picture but does not alter it.
        if (mColorize.get())
            picture = colored(picture, mColor.get());
    }
    // An empty key is passed on as well, so that a picture set earlier does not linger in any of
    // the three.
    mManipulator->setImage(picture);
    mBrush->setImage(picture);
    mFrame->setImage(picture);
}

void ProjPaintBrushTool::setStamp()
{
    // Unlike the picture, the stamp is used as loaded, with no resampling, premultiplying or tint.
    mBrush->setMask(akSupport::ci().get<akRES::Loader>()->createImageKey(mStamp.get(), 0));
}

void ProjPaintBrushTool::onPropertyModified(PropertyRef property, akSupport::PropertyModType kind)
{
    // Size drives the cursor, while strength is shown by the frame instead. Dragging strength to
    // 0.7 sets the frame to 0.7; at ModEnd it returns to 0.4 with auto-dimming on and otherwise
    // stays at 0.7 until a stroke changes it. A ModComplete change of strength reaches the brush
    // but leaves the opacity alone.
    if (property.get() == mSizeStrength.size.pty().get()) {
        mSizeStrength.copy(property.get(), mBrush->params());
        mSizeStrength.driveCursor(*mManipulator, mBrush->params(), kind);
    } else if (mSizeStrength.copy(property.get(), mBrush->params())) {
        // The picture shows at the strength while it is being chosen.
        const float strength = mBrush->params().mStrength;
        if (kind == akSupport::ModStart || kind == akSupport::ModPerform)
            mFrame->setAlpha(strength);
        else if (kind == akSupport::ModEnd)
            mFrame->setAlpha(mTextureAutoDimming.get() ? kRestingOpacity : strength);
    }
}

void ProjPaintBrushTool::onPictureModified(PropertyRef, akSupport::PropertyModType)
{
    setImage();
}

void ProjPaintBrushTool::onStampModified(PropertyRef, akSupport::PropertyModType)
{
    setStamp();
}

void ProjPaintBrushTool::onTextureVisibleModified(PropertyRef, akSupport::PropertyModType)
{
    mFrame->setImageVisible(mTextureVisible.get());
}

void ProjPaintBrushTool::onBeginPainting()
{
    mFrame->setAlpha(kPaintingOpacity);
    // Handed over at the start of each stroke, so a frame moved since the last one is taken into
    // account.
    mManipulator->setTransform(mFrame->transform());
}

void ProjPaintBrushTool::onEndPainting()
{
    // Returns to the resting opacity whatever textureAutoDimming says, so a strength still showing
    // from a drag ends with the first stroke.
    mFrame->setAlpha(kRestingOpacity);
}

void ProjPaintBrushTool::onTextureToggleClicked(vx::Reference<akHUD::Button>)
{
    // Worked out once before the property is set; read again afterwards, the negation would give
    // the opposite state.
    const bool show = !mTextureVisible.get();
    akSupport::set(mTextureVisible.pty(), show, akSupport::ModComplete);
    mToggle->updateButtonImages(show ? kToggleShown : kToggleHidden);
    mFrame->setImageVisible(show);
}

void ProjPaintBrushTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    // Of this class's own members only the manipulator is passed; the frame, the toggle and the
    // picture are not.
    s.member(mManipulator);
    s.doEnd(this);
}

ToolInfo* initProjPaintBrushTool()
{
    // Ties the name "ProjPaintBrush" to the class; each call makes a new object.
    return new ToolInfoFor<ProjPaintBrushTool>("ProjPaintBrush");
}

}  // namespace akUI
