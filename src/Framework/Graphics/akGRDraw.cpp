/*
 * Collects the state of a draw item and copies it into an item on each emit. The constructor opens
 * an emission on the owner's draw data, the setters change the current state, emit fills an item
 * of the active scene and hands it over, and the destructor closes the emission. State carries
 * over from one emit to the next until it is set again or reset. The helpers build quads and snap
 * translations to whole units.
 */
#include "Framework/Graphics/akGRDraw.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <cmath>

namespace akGR {

namespace {

// Tests the fraction of the absolute value, so -1 passes as 1 does and 0.5 fails.
bool whole(double v)
{
    double integral;
    return std::modf(std::fabs(v), &integral) < vxLinear::epsilonTol;
}

// Adds the half on the side away from zero before cutting: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double x)
{
    return x > 0 ? std::trunc(x + 0.5) : -std::trunc(0.5 - x);
}

}  // namespace

vx::Reference<vxGeom::CompactMesh> quadMesh(const vxLinear::Range2d& range, CoordinateSystem system)
{
    const float xs[2] = {float(range.mMin[0]), float(range.mMax[0])};
    const float ys[2] = {float(range.mMin[1]), float(range.mMax[1])};
    const float us[2] = {0, 1};
    // The v values follow the order of `ys`: with kCoordinatesDown the lower y gets v = 1 and the
    // upper y gets v = 0.
    const float vs[2] = {system == kCoordinatesDown ? 1.0f : 0.0f, system == kCoordinatesDown ? 0.0f : 1.0f};
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
    vxGeom::constructRectangle(xs, ys, 0, 2, *mesh, true, us, vs);
    return mesh;
}

vxLinear::AffineMatrix integerTranslated(const vxLinear::AffineMatrix& m)
{
    // With axes that aren't whole, as in a rotation by 45 degrees or a scale of 0.5, a snapped
    // translation would not put whole coordinates on whole units, so the matrix stays as it is.
    if (!whole(m.m[0][0]) || !whole(m.m[0][1]) || !whole(m.m[1][0]) || !whole(m.m[1][1]))
        return m;
    vxLinear::AffineMatrix snapped = m;
    snapped.m[3][0] = roundHalfAway(m.m[3][0]);
    snapped.m[3][1] = roundHalfAway(m.m[3][1]);
    return snapped;
}

// The draw data is looked up through `mSystem`, which must therefore stay declared before `mData`,
// as members are initialised in order of declaration.
Draw::Draw(DrawContext& context, void* owner, bool replace)
    : mSystem(context.mDrawSystem), mDrawID(context.mDrawID), mOwner(owner),
      mData(mSystem->getDrawData(owner, true))
{
    // Gives the plain members, such as the label and the flags, their first values; the
    // initialisers above leave them unset.
    reset();
    mData->preEmit(replace);
}

Draw::~Draw()
{
    mData->postEmit();
}

void Draw::reset()
{
    mLabel = 0;
    mType = 1;
    mSpace = kSpaceScene;
    mCoordinateSystem = kCoordinatesUp;
    mDepthInteraction = kDepthXRay;
    mVisible = mDrawable = mPickable = true;
    mActive = mSubItem = false;
    mTransforms.clear();
    // The stack must hold at least one matrix, since the transform methods work on its last
    // element; each popTransform needs an earlier pushTransform.
    mTransforms.push_back(vxLinear::AffineMatrix(1.0));
    mTransformer = nullptr;
    mColor = vxUtil::Color{1, 1, 1, 1};
    mShader = nullptr;
    mMaterial = nullptr;
    mImageKey = akRES::ImageKey();
    mSamplerKey = vxKRCache::Key<Sampler2DKeyData>();
    mGeometry = nullptr;
    mDebugString = vxString::CString();
}

Space Draw::setSpace(Space space)
{
    // After the swap the parameter holds the old value, which is what is returned.
    std::swap(mSpace, space);
    return space;
}

DepthInteraction Draw::setDepthInteraction(DepthInteraction interaction)
{
    std::swap(mDepthInteraction, interaction);
    return interaction;
}

void Draw::setShader(vx::Reference<Shader> shader)
{
    mShader = std::move(shader);
}

void Draw::setImageKey(akRES::ImageKey key)
{
    mImageKey = std::move(key);
    // An item is textured by an image key or a sampler key, so setting one drops the other.
    mSamplerKey = vxKRCache::Key<Sampler2DKeyData>();
}

void Draw::setSampler2DKey(vxKRCache::Key<Sampler2DKeyData> key)
{
    mSamplerKey = std::move(key);
    mImageKey = akRES::ImageKey();
}

void Draw::setMesh(vx::Reference<vxGeom::CompactMesh> mesh)
{
    mGeometry = mesh ? new CompactMeshGeometry(std::move(mesh)) : nullptr;
}

void Draw::setMesh(vx::Reference<vxGeom::CompactMesh> mesh, bool surface)
{
    setMesh(std::move(mesh));
    // The cast holds because setMesh has just made this geometry; a null mesh has left none to
    // choose for.
    if (mGeometry)
        static_cast<CompactMeshGeometry&>(*mGeometry).setActiveGeometry(surface ? CompactMeshGeometry::kSurface
                                                                                : CompactMeshGeometry::kCurves);
}

void Draw::setQuad(const vxLinear::Range2d& range)
{
    // The coordinate system is read now, so it must be set before the quad; a later change does
    // not turn a quad already made.
    mGeometry = new CompactMeshGeometry(quadMesh(range, mCoordinateSystem));
}

void Draw::setQuad(double width, double height)
{
    setQuad(vxLinear::Range2d(0, 0, width, height));
}

void Draw::setQuad(const vxLinear::Tuple2& size)
{
    setQuad(size.mFirst, size.mSecond);
}

void Draw::setSprite(akRES::ImageKey image)
{
    // The size is read before the key is moved away below. An image of 64 by 32 pixels gives the
    // quad (-32, -16) to (32, 16).
    const double w = image->xSize(), h = image->ySize();
    setQuad(vxLinear::Range2d(-w / 2, -h / 2, w / 2, h / 2));
    setImageKey(std::move(image));
}

void Draw::emit()
{
    // The cast gives null for a missing scene and for one of another type, so both end in the same
    // trace.
    auto* scene = dynamic_cast<DrawItemScene*>(mSystem->getActiveScene().get());
    if (!scene || !mGeometry) {
        akSupport::DebugPrint trace("Draw::emit", akSupport::kDebugGraphicsDraw);
        trace("nothing emitted: %s", scene ? "no geometry" : "no active scene");
        return;
    }
    // An item not kept by the last emit (reused or dropped, never filed) is
    // filled again: re-emitting unchanged items makes none.
    if (!mItem || mItem->refCount() > 1 || mItem->isInScene() || &mItem->getScene() != scene)
        mItem = scene->createDrawItem(mDrawID, mOwner);
    // A reused item still holds the values of the previous emit, so each field is written,
    // defaults included; a field left out here would carry a stale value.
    DrawItem* item = mItem.get();
    item->setGeometry(mGeometry);
    item->mType = mType;
    item->mSpace = mSpace;
    item->mDepthInteraction = mDepthInteraction;
    item->setShader(mShader);
    item->setMaterial(mMaterial);
    item->mVisible = mVisible;
    item->mDrawable = mDrawable;
    item->mPickable = mPickable;
    item->mLabel = mLabel;
    // Only the item gets the snapped matrix. The stack keeps the exact one, so steps don't gather
    // rounding: at 10.4 the item gets 10, and after a further 0.4 it gets 11.
    item->setTransform(mIntegerTranslate ? integerTranslated(mTransforms.back()) : mTransforms.back());
    item->setTransformer(mTransformer.get());
    item->mColor = mColor;
    item->mImageKey = mImageKey;
    item->mSamplerKey = mSamplerKey;
    item->mActive = mActive;
    item->mSubItem = mSubItem;
    item->mDebugString = mDebugString;
    mData->emit(mItem);
}

}  // namespace akGR
