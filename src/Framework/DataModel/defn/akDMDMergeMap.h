// akDMD::MergeMap, the map a document merge hands to every attribute.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"

namespace akDMD {

class Document;
class Object;

/// From an object of the document being merged in to the object of the
/// target document that replaces it.
class MergeMap {
public:
    explicit MergeMap(Document* source) : mSource(source) {}

    Document* getMergeSource() const { return mSource; }
    /// Replaces an earlier mapping of `from`.
    void add(Object* from, Object* to) { mMap[from] = to; }
    bool contains(const Object* object) const { return mMap.count(const_cast<Object*>(object)) != 0; }
    /// The object that replaces `object`, or null when it is not mapped.
    Object* find(const Object* object) const
    {
        auto found = mMap.find(const_cast<Object*>(object));
        return found == mMap.end() ? nullptr : found->second;
    }

private:
    vx::map<Object*, Object*> mMap;
    Document* mSource;
};

}  // namespace akDMD
