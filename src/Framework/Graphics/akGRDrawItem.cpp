/*
 * Holds the state of one drawable, reports to its scene when it is filed and when it dies, and
 * defines the total comparison by which draw data finds an equal item. The transform setter keeps
 * the winding flag in step with the matrix, and a transformer's result passes through the same
 * setter.
 */
#include "Framework/Graphics/akGRDrawItem.h"

#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "Framework/Graphics/Scene/akGRDrawItemScene.h"
#include "Framework/Materials/akMATLayered.h"

namespace akGR {

namespace {

template <class T>
int order(const T& a, const T& b)
{
    // Needs only operator<, so it serves numbers, enums and flags alike; false sorts before true.
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareMaterials(const akMAT::Material* a, const akMAT::Material* b)
{
    // Two separately built layered materials with equal content compare as 0, so an item can be
    // reused although its material was made anew. If either is null or not layered, only the same
    // address is equal.
    if (a && b && dynamic_cast<const akMAT::Layered*>(a) && dynamic_cast<const akMAT::Layered*>(b))
        return *a < *b ? -1 : *b < *a ? 1 : 0;
    return compareAddresses(a, b);
}

}  // namespace

DrawItem::DrawItem(vx::Reference<DrawItemScene> scene, int drawID, void* owner)
    : mScene(std::move(scene)), mDrawID(drawID), mOwner(owner)
{
}

DrawItem::~DrawItem()
{
    // Runs before the members are destroyed, so the scene still sees a complete item, and mScene
    // keeps that scene alive until then.
    if (mInScene)
        mScene->modified(*this, DrawItemScene::kRemoved);
}

void DrawItem::setShader(vx::Reference<Shader> shader)
{
    mShader = std::move(shader);
}

void DrawItem::setTransform(const vxLinear::AffineMatrix& transform)
{
    mTransform = transform;
    // A scale of (-1, 1, 1) has determinant -1 and flips the winding; (-1, -1, 1) has determinant
    // 1 and does not.
    mFlipWinding = transform.det3x3() < 0;
}

const vxLinear::AffineMatrix& DrawItem::getTransform()
{
    // Evaluated again on each call, so the stored matrix and winding flag may change here.
    if (mTransformer)
        setTransform(mTransformer->evaluate());
    return mTransform;
}

void DrawItem::addToDrawSystem()
{
    mScene->modified(*this, DrawItemScene::kAdded);
    mInScene = true;
}

int DrawItem::compare(const DrawItem& other) const
{
    // The first field that differs decides: identifier 3 against 5 gives -1 whatever follows.
    if (int c = order(mDrawID, other.mDrawID))
        return c;
    if (int c = compareAddresses(mOwner, other.mOwner))
        return c;
    if (int c = order(mLabel, other.mLabel))
        return c;
    // Both items need a geometry before they are compared, as it is dereferenced without a check.
    if (int c = mGeometry->compare(*other.mGeometry))
        return c < 0 ? -1 : 1;
    if (int c = order(mType, other.mType))
        return c;
    if (int c = order(mSpace, other.mSpace))
        return c;
    if (int c = order(mDepthInteraction, other.mDepthInteraction))
        return c;
    if (int c = compareAddresses(mShader.get(), other.mShader.get()))
        return c;
    if (int c = compareMaterials(mMaterial.get(), other.mMaterial.get()))
        return c;
    const float mine[4] = {mColor.red, mColor.green, mColor.blue, mColor.alpha};
    const float theirs[4] = {other.mColor.red, other.mColor.green, other.mColor.blue, other.mColor.alpha};
    for (int i = 0; i < 4; ++i)
        if (int c = order(mine[i], theirs[i]))
            return c;
    if (int c = mImageKey.compare(other.mImageKey))
        return c < 0 ? -1 : 1;
    if (int c = mSamplerKey.compare(other.mSamplerKey))
        return c < 0 ? -1 : 1;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (int c = order(mTransform.m[row][column], other.mTransform.m[row][column]))
                return c;
    if (int c = compareAddresses(mTransformer.get(), other.mTransformer.get()))
        return c;
    const bool flags[] = {mVisible, mDrawable, mPickable, mActive, mFlipWinding, mSubItem};
    const bool otherFlags[] = {other.mVisible,  other.mDrawable,    other.mPickable,
                               other.mActive,   other.mFlipWinding, other.mSubItem};
    for (int i = 0; i < 6; ++i)
        if (int c = order(flags[i], otherFlags[i]))
            return c;
    return 0;
}

}  // namespace akGR
