// akGR::Draw, the stack-scoped emitter through which an owner describes its
// draw items.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawItem.h"

namespace akGR {

class DrawData;
class DrawSystem;

/// Carries the current state (transform stack, colour, material or shader,
/// geometry, texture, flags) and turns it into an item on each emit. The
/// owner's whole set of items is emitted between construction and
/// destruction; only what changed reaches the scene (DrawData).
///
///     Draw draw(context, this, false);
///     draw.setColor(1, 1, 0, 1);
///     draw.setMesh(mesh);
///     draw.emit();
///
/// Every emitted item must carry a geometry, and the draw system's active
/// scene must make items (a DrawItemScene); otherwise emit makes nothing.
class Draw {
public:
    /// Starts an emission on the owner's draw data, made when it has none.
    Draw(DrawContext& context, void* owner, bool replace);
    /// Ends the emission.
    ~Draw();
    Draw(const Draw&) = delete;
    Draw& operator=(const Draw&) = delete;

    /// The defaults: label 0, type 1, scene space, x-ray depth interaction,
    /// visible, drawable, pickable, inactive, not a sub-item, identity
    /// transform, white, nothing else. Keeps the integer-translate flag.
    void reset();

    void setLabel(int label) { mLabel = label; }
    void setType(Type type) { mType = type; }
    void setCoordinateSystem(CoordinateSystem system) { mCoordinateSystem = system; }
    CoordinateSystem getCoordinateSystem() const { return mCoordinateSystem; }
    /// Both answer the previous value, for the caller to restore.
    Space setSpace(Space space);
    DepthInteraction setDepthInteraction(DepthInteraction interaction);
    void setVisible(bool on) { mVisible = on; }
    void setDrawable(bool on) { mDrawable = on; }
    void setPickable(bool on) { mPickable = on; }
    void setActive(bool on) { mActive = on; }
    void setSubItem(bool on) { mSubItem = on; }
    /// Snaps the x and y translation of the following items to whole units
    /// while their x and y axes are whole.
    void setIntegerTranslate(bool on) { mIntegerTranslate = on; }
    void setShader(vx::Reference<Shader> shader);
    void setMaterial(vx::Reference<const akMAT::Material> material) { mMaterial = std::move(material); }
    void setColor(float red, float green, float blue, float alpha) { mColor = vxUtil::Color{red, green, blue, alpha}; }
    void setColor(const vxUtil::Color& color) { mColor = color; }
    /// Clears the sampler key.
    void setImageKey(akRES::ImageKey key);
    /// Clears the image key.
    void setSampler2DKey(vxKRCache::Key<Sampler2DKeyData> key);
    void clearImageKey() { mImageKey = akRES::ImageKey(); }
    void setGeometry(vx::Reference<Geometry> geometry) { mGeometry = std::move(geometry); }
    /// A compact-mesh geometry over the mesh; a null mesh clears the geometry.
    void setMesh(vx::Reference<vxGeom::CompactMesh> mesh);
    /// The same, drawing the surface or else the curves.
    void setMesh(vx::Reference<vxGeom::CompactMesh> mesh, bool surface);
    /// A new quad mesh over the range in the plane z = 0, texture
    /// coordinates 0 to 1 (v downwards in kCoordinatesDown).
    void setQuad(const vxLinear::Range2d& range);
    void setQuad(double width, double height);
    void setQuad(const vxLinear::Tuple2& size);
    /// The image's pixel size centred on the origin, textured by the image.
    void setSprite(akRES::ImageKey image);
    void setDebugString(const vxString::CString& text) { mDebugString = text; }

    void pushTransform() { mTransforms.push_back(mTransforms.back()); }
    void popTransform() { mTransforms.pop_back(); }
    void setTransform(const vxLinear::AffineMatrix& transform) { mTransforms.back() = transform; }
    const vxLinear::AffineMatrix& getTransform() const { return mTransforms.back(); }
    // These apply before the current transform (M becomes T times M).
    void translate(double x, double y, double z) { mTransforms.back().translate(x, y, z); }
    void translate(const vxLinear::Vector& v) { mTransforms.back().translate(v); }
    void scale(double s) { mTransforms.back().scale(s); }
    void scale(double x, double y, double z) { mTransforms.back().scale(x, y, z); }
    void preMult(const vxLinear::AffineMatrix& m) { mTransforms.back().preMult(m); }
    /// Stays set until changed or reset; a reference is held.
    void setTransformer(Transformer* transformer) { mTransformer = transformer; }

    /// Makes an item of the current state and hands it to the draw data;
    /// without geometry or an active scene, nothing, and "Graphics Draw"
    /// says so.
    void emit();

private:
    DrawSystem* mSystem;
    int mDrawID;
    void* mOwner;
    DrawData* mData;

    int mLabel;
    Type mType;
    Space mSpace;
    CoordinateSystem mCoordinateSystem;
    DepthInteraction mDepthInteraction;
    vx::Reference<Shader> mShader;
    vx::Reference<const akMAT::Material> mMaterial;
    bool mVisible, mDrawable, mPickable, mActive, mSubItem;
    vx::vector<vxLinear::AffineMatrix> mTransforms;
    vx::Reference<Transformer> mTransformer;
    bool mIntegerTranslate = false;
    vxUtil::Color mColor;
    akRES::ImageKey mImageKey;
    vxKRCache::Key<Sampler2DKeyData> mSamplerKey;
    vx::Reference<Geometry> mGeometry;
    vxString::CString mDebugString;
    // The item emit fills; made anew only when the last one was kept.
    vx::Reference<DrawItem> mItem;
};

/// The quad of setQuad: four vertices over the range in the plane z = 0
/// facing +z, triangles (0, 1, 2) and (3, 2, 1), texture coordinates 0 to 1
/// (v downwards in kCoordinatesDown).
vx::Reference<vxGeom::CompactMesh> quadMesh(const vxLinear::Range2d& range, CoordinateSystem system);

/// The translation's x and y rounded to whole units, halves away from zero,
/// when the x and y parts of the x and y axes are whole; else unchanged.
vxLinear::AffineMatrix integerTranslated(const vxLinear::AffineMatrix& m);

}  // namespace akGR
