// ioWriteContextAlloc and ioReadContextAlloc, where packet files are opened.

#pragma once

#include "Components/Base/PacketFile/ioWriteMethod.h"

class ioBufferedStreamInput;
class ioBufferedStreamOutput;
class ioPacketRegistry;
class ioReadContext;
class ioWriteContext;

/// A new writing context of the method's encoding over `out` with the
/// caller's registry, or null for a method without one. The caller owns it.
ioWriteContext* ioWriteContextAlloc(ioBufferedStreamOutput& out, ioWriteMethod method, ioPacketRegistry* registry);

/// Reads the text header from `in` and returns the reading context for its
/// write method and byte order with the caller's registry, or null when the
/// header is invalid or names a method without one. The caller owns it.
ioReadContext* ioReadContextAlloc(ioBufferedStreamInput& in, ioPacketRegistry* registry);
