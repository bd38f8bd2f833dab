// Blinn material contents, inside the registry's sub-packet:
//   sub-packet 1: the material's sub-packets
//   sub-packet 2: sub-packet { colour (sub-packet of four floats), colour UV,
//                 texture UV (each a sub-packet of two doubles and true),
//                 texture flag (bool) }, texture reference, reflection
//                 reference
// The images are objects of the document, written with it.
#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/BasePF/vxUtilColorPF.h"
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

#include <cassert>

namespace akDMD {

namespace {

/// By identity; a missing image first.
int orderImages(const Image* a, const Image* b)
{
    // With only b present this gives 0 - 1 = -1, with only a 1, and with neither 0, so two missing
    // images are equal.
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    return a->compare(b);
}

// The first differing channel decides, in the order red, green, blue, alpha: (0.5, 0.2, 0.9, 1)
// comes before (0.5, 0.3, 0.1, 1) because of green.
int orderColors(const vxUtil::Color& a, const vxUtil::Color& b)
{
    const float mine[] = {a.red, a.green, a.blue, a.alpha};
    const float theirs[] = {b.red, b.green, b.blue, b.alpha};
    for (int i = 0; i < 4; ++i)
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    return 0;
}

}  // namespace

// The snapshot is a plain sequence without field names, so read must take the same four fields in
// the same order. The images are not part of it; onTransact records them as members of their own.
void write(akTXN::Writer& w, const BlinnMaterial::Value& value)
{
    const akMAT::Blinn& blinn = *value.blinn;
    akTXN::write(w, blinn.getColor());
    akTXN::write(w, blinn.getColorUV());
    akTXN::write(w, blinn.getTextureUV());
    akTXN::write(w, blinn.getTextureFlag());
}

void read(akTXN::Reader& r, BlinnMaterial::Value& value)
{
    vxUtil::Color color;
    vxLinear::Point2 colorUV, textureUV;
    bool textureFlag = true;
    akTXN::read(r, color);
    akTXN::read(r, colorUV);
    akTXN::read(r, textureUV);
    akTXN::read(r, textureFlag);
    // The existing Blinn object is changed in place and not replaced, so whoever got it from
    // material() sees the restored values.
    value.blinn->setColor(color);
    value.blinn->setColorUV(colorUV);
    value.blinn->setTextureUV(textureUV);
    value.blinn->setTextureFlag(textureFlag);
}

// Both constructors make the Blinn object, and the other methods use mValue.blinn without a null
// test.
BlinnMaterial::BlinnMaterial(Creator& creator, akDMD::Object* owner)
    : Material(creator, owner), mValue{new akMAT::Blinn(false)}
{
}

BlinnMaterial::BlinnMaterial(akPF::ReadInterface& ri) : Material(ri), mValue{new akMAT::Blinn(false)} {}

void BlinnMaterial::setColor(const vxUtil::Color& color)
{
    // The assert checks that a modification is open, and is gone in builds with NDEBUG. transact()
    // must come before the change, so that undo records the old colour.
    assert(assertModCount());
    transact();
    mValue.blinn->setColor(color);
}

void BlinnMaterial::setColorUV(const vxLinear::Point2& uv)
{
    assert(assertModCount());
    transact();
    mValue.blinn->setColorUV(uv);
}

// Copies the images of mTexture and mReflection into the Blinn value, which holds its own.
// Whatever changes those two pointers must have this run afterwards, or the value keeps showing
// the earlier images.
void BlinnMaterial::updateFromDataModel()
{
    akMAT::Blinn& blinn = *mValue.blinn;
    if (mTexture)
        blinn.setTexture(mTexture->getImage(), mTexture->getUuid());
    else
        blinn.clearTexture();
    if (mReflection)
        blinn.setReflection(mReflection->getImage(), mReflection->getUuid());
    else
        blinn.clearReflection();
}

void BlinnMaterial::preparePF()
{
    Material::preparePF();
    // readPF leaves the images of the Blinn value alone; this brings them in line with the image
    // attributes.
    updateFromDataModel();
    mValue.blinn->printDebug();
}

int BlinnMaterial::onCompare(const Attribute* other) const
{
    // The cast is unchecked: other must be a BlinnMaterial. Each step below decides only when all
    // earlier ones found the two equal.
    const auto* theirs = static_cast<const BlinnMaterial*>(other);
    const akMAT::Blinn& mine = *mValue.blinn;
    const akMAT::Blinn& their = *theirs->mValue.blinn;
    if (const int order = orderColors(mine.getColor(), their.getColor()))
        return order;
    if (const int order = orderColors(mine.getSecondaryColor(), their.getSecondaryColor()))
        return order;
    // Comparing bytes gives a consistent order but not a numeric one: 0.0 and -0.0 count as
    // different here.
    if (const int order = orderBytes(&mine.getColorUV(), &their.getColorUV(), sizeof(vxLinear::Point2)))
        return order;
    if (const int order = orderBytes(&mine.getTextureUV(), &their.getTextureUV(), sizeof(vxLinear::Point2)))
        return order;
    if (const int order = orderImages(mTexture, theirs->mTexture))
        return order;
    return orderImages(mReflection, theirs->mReflection);
}

void BlinnMaterial::onMerge(const MergeMap& map)
{
    Material::onMerge(map);
    // Both replacements are looked up before anything changes, so a merge that touches neither
    // image returns without opening a transaction record.
    const Image* texture = remap(mTexture, map);
    const Image* reflection = remap(mReflection, map);
    if (texture == mTexture && reflection == mReflection)
        return;
    // Recorded before the pointers are overwritten, so that undo brings back the old images.
    transact();
    mTexture = texture;
    mReflection = reflection;
    updateFromDataModel();
}

void BlinnMaterial::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Material::onTransact(s);
    // Goes through the write and read functions above, which cover the four stored fields; the two
    // image pointers follow as separate members.
    s.member(mValue);
    s.member(mTexture);
    s.member(mReflection);
    s.doEnd(this);
}

void BlinnMaterial::onTxnModified()
{
    Material::onTxnModified();
    // Restoring a snapshot puts back the image pointers but not the images inside the Blinn value,
    // so these are set again here.
    updateFromDataModel();
}

void BlinnMaterial::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    const akMAT::Blinn& blinn = *mValue.blinn;
    {
        // The scope closes this sub-packet before the next one opens. readPF opens and closes its
        // scopes in the same pattern, so a change to the nesting must be made in both.
        ioSubPacketScope sub(context);
        Material::writePF(wi);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        vxUtil::writeColor(context, blinn.getColor());
        vxLinear::writePoint2(context, blinn.getColorUV());
        vxLinear::writePoint2(context, blinn.getTextureUV());
        context.writeBool(blinn.getTextureFlag());
    }
    // Written after the inner sub-packet has closed, so the references lie beside the colour data
    // and not in it.
    context.writeReference(WriteInterface::identity(mTexture), false);
    context.writeReference(WriteInterface::identity(mReflection), false);
}

void BlinnMaterial::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    // Without the document model's read interface the image references could not be resolved, so
    // nothing is read and the material keeps its defaults.
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Material::readPF(ri);
    }

    ioSubPacketScope sub(context);
    vxUtil::Color color;
    vxLinear::Point2 colorUV, textureUV;
    bool textureFlag = false;
    {
        ioSubPacketScope inner(context);
        vxUtil::readColor(context, color);
        vxLinear::readPoint2(context, colorUV);
        vxLinear::readPoint2(context, textureUV);
        textureFlag = context.readBool();
    }
    // Applied through the setters, so that what the value derives from these fields follows.
    akMAT::Blinn& blinn = *mValue.blinn;
    blinn.setColor(color);
    blinn.setColorUV(colorUV);
    blinn.setTextureUV(textureUV);
    blinn.setTextureFlag(textureFlag);
    // The images may come later in the file than this material, so the pointers are filled in
    // afterwards and must not be relied on when readPF returns. The text is the error for a
    // reference to something other than an image.
    dri->readAttributeLater(mTexture, "a Blinn material's texture is not an image of its document");
    dri->readAttributeLater(mReflection, "a Blinn material's reflection is not an image of its document");
}

}  // namespace akDMD
