// Packet-file value of vxOS::Uuid, in every encoding.

#pragma once

class ioReadContext;
class ioWriteContext;

namespace vxOS {

class Uuid;

/// One sub-packet holding the four 32-bit words in order, written as one
/// unsigned int array (no trailing bool).
void writeUuid(ioWriteContext& ctx, const Uuid& value);
/// Reads the four words and hands them to Uuid::set, which takes them only
/// when `value` is still null; the position moves past the sub-packet either way.
void readUuid(ioReadContext& ctx, Uuid& value);

}  // namespace vxOS
