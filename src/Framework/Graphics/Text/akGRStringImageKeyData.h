// akGR::StringImageKeyData, the keyed image of a string in a font.
#pragma once

#include "Framework/Graphics/Text/akGRFont.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akGR {

/// Equal strings in equal fonts share one image, rendered by the service
/// table's StringRenderer when first accessed.
class StringImageKeyData : public akRES::ImageKeyData {
public:
    StringImageKeyData(const vxString::IString& text, const Font& font) : mText(text), mFont(font) {}

    /// By string, then by font.
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    /// Without a string renderer among the services, a resource without an
    /// image, and "Graphics Draw" says so.
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    vxString::IString mText;
    Font mFont;
};

using StringImageKey = vxKRCache::Key<StringImageKeyData>;

}  // namespace akGR
