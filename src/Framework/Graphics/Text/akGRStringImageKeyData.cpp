/*
 * Identifies a text image by its string and font, and renders it when the resource is created.
 * Comparison and hash read the same two fields, so a new field that affects the image belongs in
 * both.
 */
#include "Framework/Graphics/Text/akGRStringImageKeyData.h"

#include "Framework/Graphics/Text/akGRStringRenderer.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

int StringImageKeyData::onCompare(const KeyData* other) const
{
    // The cast is unchecked, so the caller must pass a key of this same type.
    const auto& that = *static_cast<const StringImageKeyData*>(other);
    if (vxString::less(mText, that.mText))
        return -1;
    if (vxString::less(that.mText, mText))
        return 1;
    return akGR::compare(mFont, that.mFont);
}

std::uint32_t StringImageKeyData::onHash() const
{
    vx::Hasher hasher;
    // The type's hash goes in first, setting these keys apart from other kinds built on similar
    // contents.
    hasher.add(getTypeHash());
    hasher.add(vx::hashfunction(mText.asUTF8()));
    akGR::hash(mFont, hasher);
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> StringImageKeyData::onCreateResource() const
{
    StringRenderer* renderer = akSupport::ci().get<StringRenderer>();
    if (!renderer) {
        akSupport::DebugPrint trace("StringImageKeyData::onCreateResource", akSupport::kDebugGraphicsDraw);
        trace("no string renderer among the services: \"%s\" has no image", mText.asUTF8());
        // Without a renderer the caller still gets a resource, one made with a null image, instead
        // of a null reference.
        return new akRES::ImageResource(nullptr, false);
    }
    return new akRES::ImageResource(renderer->render(mText, mFont), false);
}

}  // namespace akGR
