/*
 * Implements one tool class for all the geometry brushes, with small info classes that differ in
 * the brush they make. An init function returns an info, whose create passes a new brush and the
 * info's name to GeomBrushTool. The tool makes its manipulator with that same brush, so
 * onPropertyModified passes on a new size or strength by writing to the brush's parameters. The
 * name also selects the session properties, so renaming a tool changes which size and strength it
 * finds.
 */
#include "Modules/Sculpt/ui/tools/akUIGeomBrushTool.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/Manipulators/brush/akMNPGeomBrushManip.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/geom/brush/akSCPFlattenBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPGrabBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPPinchBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothBrush.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace akUI {

namespace {

// The geometry brushes stamp ten times per radius, closer than the brush
// parameters' own default.
constexpr float kGeomStampSeparation = 0.1f;

/// Makes a new brush of its kind for every tool it creates.
class GeomBrushInfo : public ToolInfo {
public:
    using ToolInfo::ToolInfo;
    bool isApplicable() override { return true; }
    // The brush has to be new each time because the tool writes its own size, strength and spacing
    // into it; a shared brush would carry one tool's settings into another.
    Tool* create() override { return new GeomBrushTool(name(), makeBrush()); }

protected:
    // Overrides choose the brush class, its constructor arguments and special parameters. Size,
    // strength or stamp separation set here would not last, since the tool's constructor sets all
    // three afterwards.
    virtual vx::Reference<akSCP::Brush> makeBrush() const = 0;
};

/// The sculpt, push and bulge brushes: one displacing kernel, narrow or broad,
/// outward or inward.
class SculptInfo : public GeomBrushInfo {
public:
    // Keeps the settings rather than a brush, because makeBrush runs anew for each tool.
    SculptInfo(const char* name, akSCP::SculptBrush::KernelType kernel, bool outward)
        : GeomBrushInfo(name), mKernel(kernel), mOutward(outward)
    {
    }

protected:
    vx::Reference<akSCP::Brush> makeBrush() const override { return new akSCP::SculptBrush(mKernel, mOutward); }

private:
    akSCP::SculptBrush::KernelType mKernel;
    bool mOutward;
};

class SmoothInfo : public GeomBrushInfo {
public:
    using GeomBrushInfo::GeomBrushInfo;

protected:
    vx::Reference<akSCP::Brush> makeBrush() const override { return new akSCP::SmoothBrush(true); }
};

class PinchInfo : public GeomBrushInfo {
public:
    using GeomBrushInfo::GeomBrushInfo;

protected:
    vx::Reference<akSCP::Brush> makeBrush() const override { return new akSCP::PinchBrush; }
};

class GrabInfo : public GeomBrushInfo {
public:
    using GeomBrushInfo::GeomBrushInfo;

protected:
    // The grab brush follows the finger exactly: no input smoothing.
    vx::Reference<akSCP::Brush> makeBrush() const override
    {
        // The tool's constructor leaves stroke smoothing alone, so the value set here stays in
        // force.
        vx::Reference<akSCP::Brush> brush(new akSCP::GrabBrush);
        brush->params().setSmoothStroke(false);
        return brush;
    }
};

class FlattenInfo : public GeomBrushInfo {
public:
    // The three values go unchanged to each FlattenBrush made; the flatten and wax tools differ in
    // the first two.
    FlattenInfo(const char* name, bool weighted, float planeOffset, bool spareFlag)
        : GeomBrushInfo(name), mWeighted(weighted), mPlaneOffset(planeOffset), mSpareFlag(spareFlag)
    {
    }

protected:
    vx::Reference<akSCP::Brush> makeBrush() const override
    {
        return new akSCP::FlattenBrush(mWeighted, mPlaneOffset, mSpareFlag);
    }

private:
    bool mWeighted;
    float mPlaneOffset;
    bool mSpareFlag;
};

}  // namespace

GeomBrushTool::GeomBrushTool(const vxString::CString& name, vx::Reference<akSCP::Brush> brush)
    : Tool(name), mBrush(std::move(brush))
{
    // The lookup goes by the tool's name, which the base class has received by now: for GrabBrush
    // it finds ak.tools.GrabBrush.size and ak.tools.GrabBrush.strength.
    cloneUnTxd(mSizeStrength.size, findSessionProperty("size"));
    cloneUnTxd(mSizeStrength.strength, findSessionProperty("strength"));
    akSupport::DebugPrint trace("GeomBrushTool", akSupport::kDebugTools);
    trace("%sTool created", name.asChar());

    using PropertyHandler =
        vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType, GeomBrushTool>;
    // Both properties signal the same handler, which tells them apart by the property it receives.
    // The handler dereferences the brush and the manipulator, so neither property may change
    // between here and the manipulator's creation below.
    mSizeStrength.size.pty()->sigModified.addCallback(new PropertyHandler(this, &GeomBrushTool::onPropertyModified),
                                                      mClient);
    mSizeStrength.strength.pty()->sigModified.addCallback(new PropertyHandler(this, &GeomBrushTool::onPropertyModified),
                                                          mClient);

    // The signals report later changes, not current values, so the starting size and strength are
    // copied once here.
    mSizeStrength.apply(mBrush->params());
    mBrush->params().setStampSeparation(kGeomStampSeparation);

    mManipulator = akMNP::GeomBrushManip::create(akDMA::findSculptMesh(), mBrush);
    mManipulator->sigPointOfInterest.addCallback(
        new vxRTB::FunctionArgMember<const vxLinear::Point&, GeomBrushTool>(this, &GeomBrushTool::onPointOfInterest),
        mClient);

    // The panel gets the same properties the handler listens to, so a value changed there comes
    // back through onPropertyModified.
    showPropertyBar("SizeStrengthPropBar", {&mSizeStrength.size, &mSizeStrength.strength});
}

GeomBrushTool::~GeomBrushTool()
{
    mBrush = nullptr;
    mManipulator = nullptr;
}

void GeomBrushTool::onPropertyModified(vx::Reference<const akSupport::Property> property,
                                       akSupport::PropertyModType kind)
{
    // For a property of neither handle the cursor is left alone. On a match the brush already
    // holds the new value when driveCursor reads it: a strength dragged to 0.5 is first stored in
    // the parameters and then shown as its fraction of the range.
    if (!mSizeStrength.copy(property.get(), mBrush->params()))
        return;
    mSizeStrength.driveCursor(*mManipulator, mBrush->params(), kind);
}

void GeomBrushTool::onPointOfInterest(const vxLinear::Point& point)
{
    setPointOfInterest(point);
}

void GeomBrushTool::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Tool::onTransact(s);
    // The brush and the property handles are not passed to the serializer. The manipulator is,
    // after the base class's data and inside the doStart and doEnd pair.
    s.member(mManipulator);
    s.doEnd(this);
}

ToolInfo* initSculptBrushTool()
{
    return new SculptInfo("SculptBrush", akSCP::SculptBrush::Sculpt, true);
}

// Shares the kernel of SculptBrush; the false flag turns the displacement inward.
ToolInfo* initSculptPushBrushTool()
{
    return new SculptInfo("SculptPushBrush", akSCP::SculptBrush::Sculpt, false);
}

// Differs from SculptBrush in the kernel, and displaces outward like it.
ToolInfo* initBulgeBrushTool()
{
    return new SculptInfo("BulgeBrush", akSCP::SculptBrush::Bulge, true);
}

ToolInfo* initSmoothBrushTool()
{
    return new SmoothInfo("SmoothBrush");
}

ToolInfo* initPinchBrushTool()
{
    return new PinchInfo("PinchBrush");
}

ToolInfo* initGrabBrushTool()
{
    return new GrabInfo("GrabBrush");
}

ToolInfo* initFlattenBrushTool()
{
    return new FlattenInfo("FlattenBrush", true, 0.0f, true);
}

// A flatten brush under another name: unweighted, and with a plane offset of 0.005 where
// FlattenBrush has 0.
ToolInfo* initWaxBrushTool()
{
    return new FlattenInfo("WaxBrush", false, 0.005f, true);
}

}  // namespace akUI
