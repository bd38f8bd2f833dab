// ioSubPacketScope, a sub-packet that stays open while a scope lasts.

#pragma once

/// Starts a sub-packet of an ioWriteContext or ioReadContext when made and
/// ends it when destroyed, so the sub-packet closes where the scope does and
/// exactly once. A temporary, `ioSubPacketScope{context};`, writes an empty
/// sub-packet, or on reading passes over one.
template <class Context>
class ioSubPacketScope {
public:
    explicit ioSubPacketScope(Context& context) : mContext(context) { mContext.startSubPacket(); }
    ~ioSubPacketScope() { mContext.endSubPacket(); }

    ioSubPacketScope(const ioSubPacketScope&) = delete;
    ioSubPacketScope& operator=(const ioSubPacketScope&) = delete;

private:
    Context& mContext;
};
