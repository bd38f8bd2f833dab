// akUI::initialize, the start-up of the application framework with every
// tool module.
#pragma once

namespace akUI {

/// The application's module start-up (Application's ModuleStartup): the
/// application module, the skeleton, implicit and sculpt modules, then the
/// framework's own, in that order; each once per broadcaster.
void initialize();

}  // namespace akUI
