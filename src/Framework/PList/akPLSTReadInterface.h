// akPLST::ReadInterface, how a packet-file reader takes back embedded
// property lists.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/PList/akPLSTTreeShape.h"

class ioPacketRegistry;

namespace akPLST {

/// Reads the item packets of a file (see akPLSTPacketTypes.h) and keeps a
/// reference to every item it creates until it is destroyed: the reference
/// map holds plain pointers, so the items stay alive until the client has
/// taken references of its own.
///
/// Bad contents end the read with the context's status 4: a negative count,
/// a reference to an object that is not an item of this reader, or a tree
/// beyond the limits of TreeShape. References to 0, or to ids that no
/// earlier packet defined, read as null.
class ReadInterface : public ioClientReadContext {
public:
    explicit ReadInterface(ioReadContext& context);

    /// Adds a packet type for each item kind, bound to `reader`; the registry
    /// owns them. A registry for writing passes no reader: it needs only the
    /// names.
    static void registerTypes(ioPacketRegistry& registry, ReadInterface* reader);

    // The reads of the current packet as each kind, called through the
    // packet types.
    void readBoolPacket();
    void readDoublePacket();
    void readStringPacket();
    void readArrayPacket();
    void readDictionaryPacket();

    /// Reads one reference from the current packet and returns its item.
    ItemRef readItem();

private:
    ItemRef readChild(TreeShape& shape);
    // Keeps the item and defines the packet's reference as it, unless the
    // packet turned out bad.
    void define(ItemRef item, const TreeShape& shape);
    void reject();

    vx::vector<ItemRef> mItems;  // in creation order
    vx::map<const void*, TreeShape> mShapes;
};

}  // namespace akPLST
