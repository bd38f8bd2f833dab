// akPLST::WriteInterface, how a packet-file writer embeds property lists.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/PList/akPLSTItem.h"
#include "Framework/PList/akPLSTTreeShape.h"

class ioWriteContext;

namespace akPLST {

/// Writes item trees into a packet file as packets of their own (see
/// akPLSTPacketTypes.h). The file's registry must hold the item types:
/// ReadInterface::registerTypes with no reader adds their names.
class WriteInterface {
public:
    explicit WriteInterface(ioWriteContext& context);

    /// Called while the client's own packet is open: writes the packets of
    /// the items that this context has not written yet, then a reference to
    /// the item into the client's packet. A tree that a reader would refuse
    /// (see TreeShape) gives the context status 1.
    void writeItem(ConstItemRef item);

private:
    void writeItemPacket(const Item& item);
    void writeChild(const ConstItemRef& child, TreeShape& shape);

    ioWriteContext& mContext;
    // The shapes of the items written, which their parents add up.
    vx::map<const void*, TreeShape> mShapes;
};

}  // namespace akPLST
