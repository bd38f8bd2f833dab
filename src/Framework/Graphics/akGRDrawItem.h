// akGR::DrawItem, one retained thing to draw, as an owner emitted it.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Graphics/Geometry/akGRGeometry.h"
#include "Framework/Graphics/Resources/akGRSampler2DKeyData.h"
#include "Framework/Graphics/akGRDrawTypes.h"
#include "Framework/Graphics/akGRTransformer.h"
#include "Framework/Materials/akMATMaterial.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akGR {

class DrawItemScene;
class Shader;

/// Made by a scene (DrawItemScene::createDrawItem) for an emitter, filed
/// into the scene by addToDrawSystem and unfiled when it dies. A filed item
/// is never changed: a change is a new item.
///
/// Flags: an invisible item is neither drawn nor picked; a visible item
/// that is not drawable is picked but not drawn; pickable says whether
/// picking rasterises it; active marks a selected item.
class DrawItem : public vx::ReferenceCount {
public:
    DrawItem(vx::Reference<DrawItemScene> scene, int drawID, void* owner);
    /// Unfiles the item when it was filed.
    ~DrawItem() override;
    DrawItem(const DrawItem&) = delete;
    DrawItem& operator=(const DrawItem&) = delete;

    DrawItemScene& getScene() const { return *mScene; }
    int getDrawID() const { return mDrawID; }
    void* getOwner() const { return mOwner; }

    void setGeometry(vx::Reference<Geometry> geometry) { mGeometry = std::move(geometry); }
    const vx::Reference<Geometry>& getGeometry() const { return mGeometry; }
    void setMaterial(vx::Reference<const akMAT::Material> material) { mMaterial = std::move(material); }
    const vx::Reference<const akMAT::Material>& getMaterial() const { return mMaterial; }
    void setShader(vx::Reference<Shader> shader);
    const vx::Reference<Shader>& getShader() const { return mShader; }
    /// Also says whether the transform mirrors (flip winding).
    void setTransform(const vxLinear::AffineMatrix& transform);
    /// With a transformer, its result, stored as the transform first.
    const vxLinear::AffineMatrix& getTransform();
    /// The stored transform, a transformer's last result included.
    const vxLinear::AffineMatrix& storedTransform() const { return mTransform; }
    void setTransformer(Transformer* transformer) { mTransformer = transformer; }
    Transformer* getTransformer() const { return mTransformer.get(); }
    const vxUtil::Color& getColor() const { return mColor; }
    bool getFlipWinding() const { return mFlipWinding; }
    bool isInScene() const { return mInScene; }

    /// Files the item into its scene.
    void addToDrawSystem();
    /// -1, 0 or 1, field by field: identifier, owner, label, geometry, type,
    /// space, depth interaction, shader, material (layered ones by value,
    /// others by address), colour, image key, sampler key, transform,
    /// transformer, the four flags, flip winding, sub-item. The debug string
    /// takes no part.
    int compare(const DrawItem& other) const;

    int mLabel = 0;
    Type mType = 0;
    Space mSpace = kSpaceScene;
    DepthInteraction mDepthInteraction = kDepthTested;
    vxUtil::Color mColor{1, 0, 0, 1};
    akRES::ImageKey mImageKey;
    vxKRCache::Key<Sampler2DKeyData> mSamplerKey;
    bool mVisible = true;
    bool mDrawable = true;
    bool mPickable = true;
    bool mActive = true;
    /// Hit records of the item name a sub-object of its owner.
    bool mSubItem = false;
    /// Printed in hit-test traces.
    vxString::CString mDebugString;

private:
    friend class DrawData;

    vx::Reference<DrawItemScene> mScene;
    int mDrawID;
    void* mOwner;
    vx::Reference<Geometry> mGeometry;
    vx::Reference<const akMAT::Material> mMaterial;
    vx::Reference<Shader> mShader;
    vxLinear::AffineMatrix mTransform;
    vx::Reference<Transformer> mTransformer;
    bool mFlipWinding = false;
    bool mInScene = false;
    // The number of its owner's emission that last emitted it.
    int mEmission = 0;
};

/// The order of the draw data's sets: the first item's compare is negative.
struct DrawItemCompare {
    bool operator()(const vx::Reference<DrawItem>& a, const vx::Reference<DrawItem>& b) const
    {
        return a->compare(*b) < 0;
    }
};

}  // namespace akGR
