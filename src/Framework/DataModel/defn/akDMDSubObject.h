// akDMD::SubObject, a part of a document object (one mesh of a mesh object)
// as selections and history rows name it.
#pragma once

#include <cstdint>

namespace akTXN {
class Reader;
class Writer;
struct Clear;
}  // namespace akTXN

namespace akDMD {

class Object;

/// A plain value. The first data word is the part's index (the sub-mesh of a
/// mesh object); the second carries a further value for the attribute types
/// that need one.
struct SubObject {
    struct Data {
        std::uint32_t mWord[2] = {0, 0};
    };

    /// The empty sub-object: no object, both words 0.
    SubObject() = default;
    SubObject(Object* object, const Data& data) : mObject(object), mData(data) {}

    /// By object address, then the first word, then the second.
    bool operator<(const SubObject& other) const;
    bool operator==(const SubObject& other) const;

    Object* mObject = nullptr;
    Data mData;
};

}  // namespace akDMD

namespace akTXN {

// In an undo snapshot: the object and the two words, as three pointer values.
void write(Writer& w, const akDMD::SubObject& subObject);
void read(Reader& r, akDMD::SubObject& subObject);
inline void clear(Clear&, akDMD::SubObject& subObject)
{
    subObject = akDMD::SubObject();
}

}  // namespace akTXN
