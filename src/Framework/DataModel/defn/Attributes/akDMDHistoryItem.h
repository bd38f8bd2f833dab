// akDMD::HistoryItem, a value of one of eight kinds that the history
// attribute stores under a relation key.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPoint.h"

#include <cstdint>
#include <variant>

class ioReadContext;
class ioWriteContext;

namespace akTXN {
class Reader;
class Writer;
struct Clear;
}  // namespace akTXN

namespace akDMD {

/// The kind code is the index of the value's alternative: 0 none, 1 bool,
/// 2 int, 3 double, 4 normal, 5 vector, 6 line, 7 plane, 8 affine matrix.
class HistoryItem {
public:
    using Value = std::variant<std::monostate, bool, std::int32_t, double, vxLinear::Normal, vxLinear::Vector,
                               vxLinear::Line, vxLinear::Plane, vxLinear::AffineMatrix>;

    /// Code 0, no value.
    HistoryItem() = default;
    explicit HistoryItem(Value value) : mValue(value) {}

    int type() const { return static_cast<int>(mValue.index()); }
    const Value& value() const { return mValue; }

    /// One sub-packet: the code, then the value with its type's writer
    /// (bool, int, double, or the linear library's sub-packet forms).
    void writePF(ioWriteContext& context) const;
    /// A code outside 1 to 8 leaves the item as it was; what follows it in
    /// the sub-packet is skipped.
    void readPF(ioReadContext& context);

private:
    Value mValue;
};

}  // namespace akDMD

namespace akTXN {

// In an undo snapshot: the code as four bytes, then the value (1 byte for
// bool, 4 for int, 8 for double, the linear types' snapshot forms).
void write(Writer& w, const akDMD::HistoryItem& item);
void read(Reader& r, akDMD::HistoryItem& item);
inline void clear(Clear&, akDMD::HistoryItem& item)
{
    item = akDMD::HistoryItem();
}

}  // namespace akTXN
