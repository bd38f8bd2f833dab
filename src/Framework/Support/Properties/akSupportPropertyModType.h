// akSupport::PropertyModType, the kind of a property's change notice.
#pragma once

namespace akSupport {

/// Screens map an interactive gesture onto ModStart, ModPerform and ModEnd,
/// and a single edit onto ModComplete.
enum PropertyModType {
    /// A change is about to be made; also the first notice of a complete change.
    ModStart = 0,
    /// The value changed during an interactive change.
    ModPerform = 1,
    ModEnd = 2,
    /// A whole change in one step: ModStart, the store, ModPerform, ModEnd.
    ModComplete = 3,
};

}  // namespace akSupport
