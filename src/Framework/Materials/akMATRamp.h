// akMAT::Ramp, a colour gradient drawn into a one-pixel-wide image.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akMAT {

/// Colours at positions in [0, 1], turned into an RGBA byte image one pixel
/// wide in the image cache; the view's background samples it. Entries at 0
/// and 1 always exist.
///
/// Between two consecutive entries p and q the image's rows
/// trunc(length × p) to trunc(length × q) − 1 run linearly from p's colour
/// exactly to q's, so row 0 holds the first colour and the last row the
/// last one; a segment shorter than two rows holds p's colour, and one of
/// no row is skipped.
class Ramp : public vx::ReferenceCount {
public:
    struct Entry {
        double position;
        vxUtil::Color color;

        bool operator<(const Entry& other) const { return position < other.position; }
    };
    using Entries = vx::set<Entry>;

    /// Entries (0, first) and (1, last).
    Ramp(const vxUtil::Color& first, const vxUtil::Color& last);

    /// Adds the entry unless one of that position exists; a position outside
    /// [0, 1] is refused. The image already made stays as it is.
    void addEntry(double position, const vxUtil::Color& color);
    const Entries& getEntries() const { return mEntries; }

    /// The ramp's image `length` rows long (1 × length), made the first time
    /// and then kept, whatever length is asked for later, while its cache
    /// entry lasts. It shows the entries as they were when it was made; equal
    /// ramps share one image. A length below 1 gives no image.
    akRES::ImageKey generateImage(int length);

private:
    Entries mEntries;
    akRES::ImageKey mImage;
};

}  // namespace akMAT
