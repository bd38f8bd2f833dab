// ioPacketRegistry, the map between packet type names, type objects and the
// small ids that packets carry.

#pragma once

#include <memory>

class ioBufferedStreamInput;
class ioBufferedStreamOutput;
class ioPacketType;

/// A registry serves one direction. Writing, it numbers its types from 0 in
/// registration order and lists them in the file; reading, it takes the ids
/// from the file's list, so types are found by name whatever order the
/// reader registers them in. It owns every type it holds.
///
/// Registry text in a file, after the text header: one line "%4d %s\n" (id,
/// name) per type in id order, then the line "@\n". The built-in types
/// "packetFile_string" (0) and "packetFile_EOF" (1) come first.
class ioPacketRegistry {
public:
    /// Names longer than this, empty, or holding white space are refused.
    static constexpr int kMaxNameLength = 79;

    explicit ioPacketRegistry(bool forReading);
    virtual ~ioPacketRegistry();

    ioPacketRegistry(const ioPacketRegistry&) = delete;
    ioPacketRegistry& operator=(const ioPacketRegistry&) = delete;

    /// Called once, by the first init, for the clients to add their types.
    virtual void registerAllTypes() = 0;

    /// Adds the built-in types, then runs registerAllTypes; later calls do
    /// nothing.
    void init();
    bool isInitialized() const { return mInitialized; }
    bool isForReading() const { return mForReading; }

    /// Adds a type; the registry owns it from then on. A writing registry
    /// gives it the next id unless it has one. Returns false, leaving the
    /// type with the caller, for a name that is invalid or already held by
    /// another type object.
    bool supportedType(ioPacketType* type);

    ioPacketType* lookup(const char* name) const;
    /// The type with that id, or null outside 0 to numIds() - 1.
    ioPacketType* lookup(int id) const;
    int numIds() const;

    /// Writes the type lines (with `withTypes`) and the end line.
    void writeRegistry(ioBufferedStreamOutput& out, bool withTypes) const;
    /// Reads a file's list: 0 on success, non-zero when the stream fails,
    /// a line is malformed or too long, or the file's ids do not run 0, 1,
    /// 2, ... in step with the ids the registry gives (a name listed twice,
    /// or a registry reused for a file that lists its names in another order).
    int readRegistry(ioBufferedStreamInput& in);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    bool mInitialized = false;
    bool mForReading;
};
