// Planar projection material contents, inside the registry's sub-packet:
//   sub-packet 1: the material's sub-packets
//   sub-packet 2: image reference, view (affine matrix), scale (vector),
//                 rotation (double), z translation (double)
#include "Framework/DataModel/defn/Attributes/Materials/akDMDPlanarProjMaterial.h"

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDRemap.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

namespace akDMD {

// The fields take their start values from the freshly made projection, so the two sides agree
// without a call to updateFromDataModel.
PlanarProjMaterial::PlanarProjMaterial(Creator& creator, akDMD::Object* owner)
    : Material(creator, owner), mProjection(new akMAT::PlanarProjection)
{
    setDefaults();
}

PlanarProjMaterial::PlanarProjMaterial(akPF::ReadInterface& ri) : Material(ri), mProjection(new akMAT::PlanarProjection)
{
    setDefaults();
}

// Copies from the value to the fields, the reverse of updateFromDataModel. It is for construction
// only, when the value still has its own defaults; the image is not touched and stays null.
void PlanarProjMaterial::setDefaults()
{
    mProjection->getViewTransform(mView);
    mScale = mProjection->getScale();
    mRotate = mProjection->getRotate();
    mTranslateZ = mProjection->getTranslateZ();
}

// Pushes every field into the existing projection, so references handed out by material() stay
// valid and see the change. It must follow any change to the fields that did not go through the
// value.
void PlanarProjMaterial::updateFromDataModel()
{
    mProjection->setImage(mImage ? mImage->getImage() : akRES::ImageKey());
    mProjection->setScale(mScale);
    mProjection->setRotate(mRotate);
    mProjection->setTranslateZ(mTranslateZ);
    mProjection->setView(mView);
}

void PlanarProjMaterial::preparePF()
{
    Material::preparePF();
    updateFromDataModel();
}

// The cast is unchecked, so the caller must pass another PlanarProjMaterial. The name takes no
// part: two materials that differ only in name compare equal.
int PlanarProjMaterial::onCompare(const Attribute* other) const
{
    const auto* theirs = static_cast<const PlanarProjMaterial*>(other);
    if (!mImage || !theirs->mImage) {
        // Reached when at least one image is missing. None here and one there gives 0 - 1 = -1, so
        // this one sorts first; none on either side gives 0 and the comparison goes on to the
        // view.
        if (const int order = (mImage != nullptr) - (theirs->mImage != nullptr))
            return order;
    } else if (const int order = mImage->compare(theirs->mImage)) {
        return order;
    }
    if (const int order = orderBytes(&mView, &theirs->mView, sizeof mView))
        return order;
    if (const int order = orderBytes(&mScale, &theirs->mScale, sizeof mScale))
        return order;
    // Rotations of 30 and 45 give 0 - 1 = -1. Unlike the byte comparisons above, 0.0 and -0.0
    // count as equal here.
    if (const int order = Material::order(mRotate, theirs->mRotate))
        return order;
    return Material::order(mTranslateZ, theirs->mTranslateZ);
}

// Leaves without a modification when the merge did not replace the image. Otherwise the old
// pointer is recorded first, then the value is given the new image's key.
void PlanarProjMaterial::onMerge(const MergeMap& map)
{
    Material::onMerge(map);
    const Image* image = remap(mImage, map);
    if (image == mImage)
        return;
    transact();
    mImage = image;
    updateFromDataModel();
}

// The projection itself is not recorded, since onTxnModified can rebuild it from these fields. A
// new persistent field has to be added here as well as to writePF and readPF, or undo will miss
// it.
void PlanarProjMaterial::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Material::onTransact(s);
    s.member(mImage);
    s.member(mScale);
    s.member(mRotate);
    s.member(mTranslateZ);
    s.member(mView);
    s.doEnd(this);
}

// The base renames the value, then the restored fields are pushed into it.
void PlanarProjMaterial::onTxnModified()
{
    Material::onTxnModified();
    updateFromDataModel();
}

// The inner block ends the first sub-packet before the second begins, making them siblings. The
// first one holds the two sub-packets that Material::writePF writes itself.
void PlanarProjMaterial::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Material::writePF(wi);
    }

    ioSubPacketScope sub(context);
    context.writeReference(WriteInterface::identity(mImage), false);
    vxLinear::writeAffineMatrix(context, mView);
    vxLinear::writeVector(context, mScale);
    context.writeDouble(mRotate);
    context.writeDouble(mTranslateZ);
}

// The fields are read in the order writePF wrote them. The image is only queued for resolving, so
// the projection is not updated here but in preparePF, once the pointer is set.
void PlanarProjMaterial::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Material::readPF(ri);
    }

    // From here the constructor's defaults are replaced by the file's values.
    ioSubPacketScope sub(context);
    dri->readAttributeLater(mImage, "a planar projection's image is not an image of its document");
    vxLinear::readAffineMatrix(context, mView);
    vxLinear::readVector(context, mScale);
    mRotate = context.readDouble();
    mTranslateZ = context.readDouble();
}

}  // namespace akDMD
