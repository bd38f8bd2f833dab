#include "Framework/PList/akPLSTDictionary.h"

namespace akPLST {

ItemRef Dictionary::find(const vxString::CString& key) const
{
    Entries::const_iterator it = mEntries.find(key);
    return it == mEntries.end() ? ItemRef() : it->second;
}

ItemRef Dictionary::onClone() const
{
    vx::Reference<Dictionary> copy = new Dictionary;
    for (const auto& entry : mEntries)
        copy->insert(entry.first, cloneOrNull(entry.second));
    return copy;
}

bool Dictionary::onCongruent(const Item& other) const
{
    if (other.type() != kDictionary)
        return false;
    const Entries& others = static_cast<const Dictionary&>(other).mEntries;
    if (others.size() != mEntries.size())
        return false;
    Entries::const_iterator theirs = others.begin();
    for (const auto& entry : mEntries) {
        if (entry.first.compare(theirs->first) != 0 || !congruentOrNull(entry.second, theirs->second))
            return false;
        ++theirs;
    }
    return true;
}

}  // namespace akPLST
