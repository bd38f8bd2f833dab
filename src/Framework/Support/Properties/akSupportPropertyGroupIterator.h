// akSupport::PropertyGroupIterator, a walk over the holders of one value.
#pragma once

#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportTxdPropertyData.h"
#include "Framework/Support/Properties/akSupportUnTxdPropertyData.h"

#include <cstdint>

namespace akSupport {

/// Visits the transacted record's holders in list order, then the
/// untransacted record's. The records are held for the iterator's life;
/// positions are indices, so holders added or removed meanwhile never leave
/// it pointing at freed memory.
class PropertyGroupIterator {
public:
    /// With skipSelf, `property` itself is never yielded.
    PropertyGroupIterator(vx::Reference<Property> property, bool skipSelf);

    bool valid() const;
    /// A new reference to the current holder; only while valid().
    vx::Reference<Property> get() const;
    void next();

private:
    Property* current() const;
    int txdCount() const;
    int untxdCount() const;
    void advance();
    void skipSelf();

    vx::Reference<Property> mProperty;
    bool mSkipSelf;
    std::int32_t mTxdPos = 0;
    std::int32_t mUnTxdPos = 0;
    vx::Reference<TxdPropertyData> mTxdData;
    vx::Reference<UnTxdPropertyData> mUnTxdData;
};

}  // namespace akSupport
