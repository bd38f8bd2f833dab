// The value types of the sculpt mesh: vertex names (LocalIndex, GlobalIndex)
// and the per-vertex and per-face records of a chart.
#pragma once

#include <cstdint>

namespace akSCP {

/// A vertex within its chart; a chart holds at most 65,536 vertices.
using LocalIndex = std::uint16_t;

/// One vertex of the mesh: its chart and its index there. Ordered by chart,
/// then local index. Chart kNone marks "no vertex" (a ray that missed, an
/// unfilled slot), which is why a mesh has fewer than 65,535 charts.
struct GlobalIndex {
    static constexpr std::uint16_t kNone = 0xFFFF;

    std::uint16_t mChart = kNone;
    LocalIndex mLocal = 0;

    constexpr GlobalIndex() = default;
    constexpr GlobalIndex(int chart, int local)
        : mChart(static_cast<std::uint16_t>(chart)), mLocal(static_cast<LocalIndex>(local))
    {
    }

    bool isNone() const { return mChart == kNone; }

    /// The 32-bit form: chart in the low half, local index in the high half.
    std::uint32_t packed() const { return mChart | std::uint32_t(mLocal) << 16; }
    static GlobalIndex unpack(std::uint32_t value) { return GlobalIndex(value & 0xFFFF, value >> 16); }

    friend bool operator==(GlobalIndex a, GlobalIndex b) { return a.mChart == b.mChart && a.mLocal == b.mLocal; }
    friend bool operator!=(GlobalIndex a, GlobalIndex b) { return !(a == b); }
    friend bool operator<(GlobalIndex a, GlobalIndex b)
    {
        return a.mChart != b.mChart ? a.mChart < b.mChart : a.mLocal < b.mLocal;
    }
};

/// A position in object space.
struct Vertex {
    float mX, mY, mZ;
};

/// A unit normal.
struct Normal {
    float mX, mY, mZ;
};

/// A position in the chart's texture, 0 to 1 across the chart image.
struct UV {
    float mU, mV;
};

struct Triangle {
    LocalIndex mV[3];
};

struct Quad {
    LocalIndex mV[4];
};

}  // namespace akSCP
