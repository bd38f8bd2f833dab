// akDMD::firstTimeBroadcaster, the run-once rule of the module initialisers.
#pragma once

namespace akSupport {
class Broadcaster;
}

namespace akDMD {

/// A module initialiser subscribes its handlers once per broadcaster: while
/// its static `firstTime` flag is set, this clears it, registers it with the
/// service table's broadcaster (which sets it again when it is destroyed)
/// and answers that broadcaster; otherwise, or without a broadcaster, null.
akSupport::Broadcaster* firstTimeBroadcaster(bool& firstTime);

}  // namespace akDMD
