// akPF::HeaderMetadataMsg, the broadcast that gathers a project's metadata
// before it is saved.
#pragma once

#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/Support/akSupportBroadcaster.h"

namespace akPF {

/// Broadcast before a save; modules insert their entries into the
/// dictionary, which goes into the header (as null when it stays empty).
class HeaderMetadataMsg : public akSupport::Broadcaster::Message {
public:
    HeaderMetadataMsg() : mMetadata(new akPLST::Dictionary) {}

    vx::Reference<akPLST::Dictionary> getMetadata() const { return mMetadata; }

private:
    vx::Reference<akPLST::Dictionary> mMetadata;
};

}  // namespace akPF
