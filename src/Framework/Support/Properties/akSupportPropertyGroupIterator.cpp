/*
 * Walks the properties that share a value by running one index through the transacted record's
 * list and then another through the untransacted record's. List sizes are read afresh at each
 * step, so the walk follows changes made by listeners.
 */
#include "Framework/Support/Properties/akSupportPropertyGroupIterator.h"

#include "Framework/Support/Properties/akSupportPropertyRecords.h"
#include "Framework/Support/Properties/akSupportTxdProperty.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

#include <cassert>
#include <utility>

namespace akSupport {

PropertyGroupIterator::PropertyGroupIterator(vx::Reference<Property> property, bool skipSelf)
    : mProperty(std::move(property)), mSkipSelf(skipSelf)
{
    // An empty property leaves both records empty, so valid() is false from the start.
    if (mProperty) {
        PropertyRecords records(*mProperty);
        mTxdData = records.txd;
        mUnTxdData = records.untxd;
    }
    // The parameter hides the method of the same name, hence the explicit this. Skipping here
    // covers a property that is first in its list: from A in A, B the walk starts at B.
    this->skipSelf();
}

int PropertyGroupIterator::txdCount() const
{
    return mTxdData ? mTxdData->properties().size() : 0;
}

int PropertyGroupIterator::untxdCount() const
{
    return mUnTxdData ? mUnTxdData->properties().size() : 0;
}

bool PropertyGroupIterator::valid() const
{
    return mTxdPos < txdCount() || mUnTxdPos < untxdCount();
}

Property* PropertyGroupIterator::current() const
{
    if (mTxdPos < txdCount())
        return mTxdData->properties()[mTxdPos];
    return mUnTxdData->properties()[mUnTxdPos];
}

// Returns a counted reference, so the holder outlives whatever a listener does while the caller
// uses it.
vx::Reference<Property> PropertyGroupIterator::get() const
{
    assert(valid());
    return current();
}

void PropertyGroupIterator::advance()
{
    if (mTxdPos < txdCount())
        ++mTxdPos;
    else if (mUnTxdPos < untxdCount())
        ++mUnTxdPos;
}

void PropertyGroupIterator::skipSelf()
{
    if (mSkipSelf && valid() && current() == mProperty.get())
        advance();
}

void PropertyGroupIterator::next()
{
    advance();
    skipSelf();
}

}  // namespace akSupport
