// akDMG::initializeImplicit, the implicit module's drawing start-up.
#pragma once

namespace akDMG {

/// Once per broadcaster (the one of the current call information): registers
/// the implicit body's draw factory on every RegisterObjectDrawMsg and reads
/// the module's resource file "ImplicitDMG.lua" from the loader's
/// data-model drawing folder on akRES::ReadResourceFilesMsg.
void initializeImplicit();

}  // namespace akDMG
