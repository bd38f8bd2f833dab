/*
 * Orders, compares and stores sub-objects by the same three values: object address, first word,
 * second word.
 */
#include "Framework/DataModel/defn/akDMDSubObject.h"

#include "Framework/Transaction/IO/akTXNReader.h"
#include "Framework/Transaction/IO/akTXNWriter.h"

#include <cstdint>
#include <tuple>

namespace akDMD {

bool SubObject::operator<(const SubObject& other) const
{
    // The tuple compares left to right: for one object, words (1, 5) sort before (2, 0), because
    // the second word counts only when the first ones are equal.
    const auto key = [](const SubObject& s) {
        return std::make_tuple(reinterpret_cast<std::uintptr_t>(s.mObject), s.mData.mWord[0], s.mData.mWord[1]);
    };
    return key(*this) < key(other);
}

bool SubObject::operator==(const SubObject& other) const
{
    return mObject == other.mObject && mData.mWord[0] == other.mData.mWord[0] && mData.mWord[1] == other.mData.mWord[1];
}

}  // namespace akDMD

namespace akTXN {

void write(Writer& w, const akDMD::SubObject& subObject)
{
    w.writePtr(subObject.mObject);
    w.writePtr(reinterpret_cast<const void*>(std::uintptr_t(subObject.mData.mWord[0])));
    w.writePtr(reinterpret_cast<const void*>(std::uintptr_t(subObject.mData.mWord[1])));
}

void read(Reader& r, akDMD::SubObject& subObject)
{
    // Reads in the order write used. Each word was widened to pointer size there, so narrowing it
    // to 32 bits gives back the same value.
    subObject.mObject = static_cast<akDMD::Object*>(r.readPtr());
    subObject.mData.mWord[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(r.readPtr()));
    subObject.mData.mWord[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(r.readPtr()));
}

}  // namespace akTXN
