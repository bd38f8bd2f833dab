/*
 * Moves a HistoryItem to and from two media, the project file and the undo snapshot, as a kind
 * code followed by the value. Writing visits the variant and lets the alternative's type choose
 * the output call. Reading goes the other way: both readers hand the code to readValue with a
 * callable that knows their medium, so the mapping from code to type stands in one place.
 */
#include "Framework/DataModel/defn/Attributes/akDMDHistoryItem.h"

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"

#include <type_traits>

namespace akDMD {

namespace {

// The value of code `code`, read with `read` from wherever it comes from.
template <class Read>
HistoryItem::Value readValue(int code, Read&& read)
{
    // The argument given to read only selects a type. Case numbers must follow the order of
    // alternatives in HistoryItem::Value, because the writers store its index: a double sits at
    // index 3, is written as 3 and comes back through case 3.
    switch (code) {
    case 1:
        return read(bool{});
    case 2:
        return read(std::int32_t{});
    case 3:
        return read(double{});
    case 4:
        return read(vxLinear::Normal{});
    case 5:
        return read(vxLinear::Vector{});
    case 6:
        return read(vxLinear::Line{});
    case 7:
        return read(vxLinear::Plane{});
    case 8:
        return read(vxLinear::AffineMatrix{});
    default:
        return std::monostate{};
    }
}

// The std::monostate overload writes nothing, so an empty item is its code alone.
struct PacketWriter {
    ioWriteContext& context;
    void operator()(std::monostate) const {}
    void operator()(bool value) const { context.writeBool(value); }
    void operator()(std::int32_t value) const { context.writeInt(value); }
    void operator()(double value) const { context.writeDouble(value); }
    void operator()(const vxLinear::Normal& value) const { vxLinear::writeNormal(context, value); }
    void operator()(const vxLinear::Vector& value) const { vxLinear::writeVector(context, value); }
    void operator()(const vxLinear::Line& value) const { vxLinear::writeLine(context, value); }
    void operator()(const vxLinear::Plane& value) const { vxLinear::writePlane(context, value); }
    void operator()(const vxLinear::AffineMatrix& value) const { vxLinear::writeAffineMatrix(context, value); }
};

struct PacketReader {
    ioReadContext& context;
    bool operator()(bool) const { return context.readBool(); }
    std::int32_t operator()(std::int32_t) const { return context.readInt(); }
    double operator()(double) const { return context.readDouble(); }
    // Serves the linear types: the blank copy is filled by the matching read overload. For bool,
    // int and double the plain overloads above win over the template.
    template <class T>
    T operator()(T value) const
    {
        read(value);
        return value;
    }
    void read(vxLinear::Normal& value) const { vxLinear::readNormal(context, value); }
    void read(vxLinear::Vector& value) const { vxLinear::readVector(context, value); }
    void read(vxLinear::Line& value) const { vxLinear::readLine(context, value); }
    void read(vxLinear::Plane& value) const { vxLinear::readPlane(context, value); }
    void read(vxLinear::AffineMatrix& value) const { vxLinear::readAffineMatrix(context, value); }
};

}  // namespace

void HistoryItem::writePF(ioWriteContext& context) const
{
    ioSubPacketScope sub(context);
    context.writeInt(type());
    std::visit(PacketWriter{context}, mValue);
}

void HistoryItem::readPF(ioReadContext& context)
{
    ioSubPacketScope sub(context);
    const int code = context.readInt();
    // Tested before the assignment because readValue returns an empty value for other codes, which
    // would overwrite the item.
    if (code >= 1 && code <= 8)
        mValue = readValue(code, PacketReader{context});
}

}  // namespace akDMD

namespace akTXN {

void write(Writer& w, const akDMD::HistoryItem& item)
{
    const std::int32_t code = item.type();
    w.writeData(&code, sizeof code);
    std::visit(
        [&w](const auto& value) {
            // Drops the call at compile time for the empty alternative, so no write overload for
            // std::monostate is needed.
            if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
                write(w, value);
        },
        item.value());
}

void read(Reader& r, akDMD::HistoryItem& item)
{
    std::int32_t code = 0;
    r.readData(&code, sizeof code);
    // Unlike readPF this assigns for code 0 too, so restoring the snapshot of an empty item clears
    // a value set since.
    item = akDMD::HistoryItem(akDMD::readValue(code, [&r](auto value) {
        read(r, value);
        return value;
    }));
}

}  // namespace akTXN
