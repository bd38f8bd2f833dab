// akGR::ColorMask, the colour channels a shader writes.
#pragma once

namespace akGR {

/// Inactive until set; an active mask is applied while its shader draws and
/// all four channels are writable afterwards.
struct ColorMask {
    void set(bool red, bool green, bool blue, bool alpha)
    {
        mRed = red;
        mGreen = green;
        mBlue = blue;
        mAlpha = alpha;
        mActive = true;
    }

    bool mActive = false;
    bool mRed = true;
    bool mGreen = true;
    bool mBlue = true;
    bool mAlpha = true;
};

}  // namespace akGR
