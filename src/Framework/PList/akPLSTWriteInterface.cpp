#include "Framework/PList/akPLSTWriteInterface.h"

#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PList/akPLSTPacketTypes.h"
#include "Framework/PList/akPLSTView.h"

namespace akPLST {

WriteInterface::WriteInterface(ioWriteContext& context) : mContext(context) {}

void WriteInterface::writeItem(ConstItemRef item)
{
    if (item && !mContext.isReferenceDefined(item.get()))
        writeItemPacket(*item);
    mContext.writeReference(static_cast<const void*>(item.get()), false);
}

void WriteInterface::writeChild(const ConstItemRef& child, TreeShape& shape)
{
    writeItem(child);
    if (!child)
        return;
    vx::map<const void*, TreeShape>::const_iterator it = mShapes.find(child.get());
    // A child missing here was written by another interface, or holds its
    // own container in a cycle; it counts as a leaf.
    shape.add(it == mShapes.end() ? TreeShape() : it->second);
}

void WriteInterface::writeItemPacket(const Item& item)
{
    TreeShape shape;
    mContext.startPacket(kPacketTypeNames[item.type()], &item);
    switch (item.type()) {
    case kBool:
        mContext.writeBool(static_cast<const Bool&>(item).value());
        break;
    case kDouble:
        mContext.writeDouble(static_cast<const Double&>(item).value());
        break;
    case kString:
        mContext.writeCString(static_cast<const String&>(item).value().asChar());
        break;
    case kArray: {
        const Array::Elements& elements = static_cast<const Array&>(item).array();
        mContext.writeInt(elements.size());
        for (const ItemRef& element : elements)
            writeChild(element, shape);
        break;
    }
    case kDictionary: {
        const Dictionary::Entries& entries = static_cast<const Dictionary&>(item).dictionary();
        mContext.writeInt(entries.size());
        for (const auto& entry : entries) {
            mContext.writeCString(entry.first.asChar());
            writeChild(entry.second, shape);
        }
        break;
    }
    }
    mContext.endPacket();
    mShapes[&item] = shape;
    if (!shape.withinLimits())
        mContext.setError(ioContextError);
}

}  // namespace akPLST
