// Packet-file value of vxUtil::Color, in every encoding.

#pragma once

class ioReadContext;
class ioWriteContext;

namespace vxUtil {

struct Color;

/// One sub-packet holding red, green, blue and alpha as one float array (no
/// trailing bool). The colour (1, 0.5, 0, 1) in the binary encoding:
///
///   2e 14 00 00 00  00 00 80 3f  00 00 00 3f  00 00 00 00  00 00 80 3f
void writeColor(ioWriteContext& ctx, const Color& value);
void readColor(ioReadContext& ctx, Color& value);

}  // namespace vxUtil
