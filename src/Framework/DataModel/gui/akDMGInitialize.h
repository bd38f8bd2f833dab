// akDMG::initialize, the document view's start-up.
#pragma once

namespace akDMG {

/// The drawing modules' start-up: the implicit body's, then the sculpt
/// mesh's. Each runs once per broadcaster (the one of the current call
/// information).
void initialize();

}  // namespace akDMG
