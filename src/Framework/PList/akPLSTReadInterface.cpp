#include "Framework/PList/akPLSTReadInterface.h"

#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Framework/PList/akPLSTPacketTypes.h"
#include "Framework/PList/akPLSTView.h"

#include <memory>

namespace akPLST {

namespace {

// One item packet type, bound to a reader's operation for its kind.
class PListPacket : public ioPacketType {
public:
    using Operation = void (ReadInterface::*)();

    PListPacket(const char* name, ReadInterface* reader, Operation operation)
        : ioPacketType(name), mReader(reader), mOperation(operation)
    {
    }

    void read(ioClientReadContext& client) override
    {
        if (mReader)
            (mReader->*mOperation)();
        else
            ioPacketType::read(client);
    }

private:
    ReadInterface* mReader;
    Operation mOperation;
};

}  // namespace

ReadInterface::ReadInterface(ioReadContext& context) : ioClientReadContext(context) {}

void ReadInterface::registerTypes(ioPacketRegistry& registry, ReadInterface* reader)
{
    static constexpr PListPacket::Operation kOperations[] = {
        &ReadInterface::readBoolPacket,  &ReadInterface::readDoublePacket,     &ReadInterface::readStringPacket,
        &ReadInterface::readArrayPacket, &ReadInterface::readDictionaryPacket,
    };
    for (int kind = kBool; kind <= kDictionary; ++kind) {
        auto type = std::make_unique<PListPacket>(kPacketTypeNames[kind], reader, kOperations[kind]);
        if (registry.supportedType(type.get()))
            type.release();
    }
}

void ReadInterface::reject()
{
    getContext().setError(ioContextBadInput);
    // Exempts the packet from the check for a reference left undefined.
    getContext().invalidPacket();
}

void ReadInterface::define(ItemRef item, const TreeShape& shape)
{
    if (getContext().getStatus() != ioContextOk || !shape.withinLimits()) {
        reject();
        return;
    }
    mItems.push_back(item);
    mShapes[item.get()] = shape;
    getContext().definePacketReference(item.get());
}

ItemRef ReadInterface::readItem()
{
    void* object = getContext().readReferenceUsage();
    if (!object)
        return nullptr;
    // The id may belong to an object of another packet type.
    if (mShapes.find(object) == mShapes.end()) {
        reject();
        return nullptr;
    }
    return static_cast<Item*>(object);
}

ItemRef ReadInterface::readChild(TreeShape& shape)
{
    ItemRef child = readItem();
    if (child)
        shape.add(mShapes.find(child.get())->second);
    return child;
}

void ReadInterface::readBoolPacket()
{
    const bool value = getContext().readBool();
    define(new Bool(value), TreeShape());
}

void ReadInterface::readDoublePacket()
{
    const double value = getContext().readDouble();
    define(new Double(value), TreeShape());
}

void ReadInterface::readStringPacket()
{
    const char* text = getContext().readCString();
    define(new String(text), TreeShape());
}

void ReadInterface::readArrayPacket()
{
    ioReadContext& context = getContext();
    const int count = context.readInt();
    if (count < 0) {
        reject();
        return;
    }
    // The count is not trusted for a reservation: a false one ends at the
    // first read past the packet's end.
    vx::Reference<Array> array = new Array;
    TreeShape shape;
    for (int i = 0; i < count && context.getStatus() == ioContextOk; ++i)
        array->insert(readChild(shape));
    define(array, shape);
}

void ReadInterface::readDictionaryPacket()
{
    ioReadContext& context = getContext();
    const int count = context.readInt();
    if (count < 0) {
        reject();
        return;
    }
    vx::Reference<Dictionary> dictionary = new Dictionary;
    TreeShape shape;
    for (int i = 0; i < count && context.getStatus() == ioContextOk; ++i) {
        const vxString::CString key = context.readCString();
        dictionary->insert(key, readChild(shape));
    }
    define(dictionary, shape);
}

}  // namespace akPLST
