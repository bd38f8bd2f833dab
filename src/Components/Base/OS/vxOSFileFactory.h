// vxOS::FileFactory - chooses the transport for a path.
#pragma once

#include "Components/Base/String/vxStringIString.h"

namespace vxOS {

class File;
class FileTransport;
class FileTransportFactory;

/// The process-wide chooser of transports: the registered factories are
/// asked in registration order, and the local file system answers for every
/// path that none of them claims.
class FileFactory {
public:
    virtual ~FileFactory() = default;

    /// A new File the caller owns, or null when no transport answers.
    virtual File* getFile(const vxString::IString& path) = 0;
    /// A new transport the caller owns, or null when none answers.
    virtual FileTransport* getFileTransport(const vxString::IString& path) = 0;
    /// Asked after every earlier registration. Not owned; it must outlive
    /// the factory's use. Registrations are made at start-up only.
    virtual void registerTransport(FileTransportFactory* factory) = 0;

    /// Created on first use.
    static FileFactory* getFileFactory();
};

}  // namespace vxOS
