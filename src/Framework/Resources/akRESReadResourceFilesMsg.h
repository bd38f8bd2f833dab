// akRES::ReadResourceFilesMsg, the broadcast on which modules read their own
// resource files.
#pragma once

#include "Framework/Support/akSupportBroadcaster.h"

namespace akRES {

class Loader;

/// Sent once the application has read its own resource files through the
/// loader; modules answer by reading theirs through the same loader.
class ReadResourceFilesMsg : public akSupport::Broadcaster::Message {
public:
    explicit ReadResourceFilesMsg(Loader* loader) : mLoader(loader) {}

    Loader* loader() const { return mLoader; }

private:
    Loader* mLoader;
};

}  // namespace akRES
