// akMNP::initializeImplicit, the implicit manipulators' start-up.
#pragma once

namespace akMNP {

/// Once per broadcaster (the one of the current call information): listens
/// to akRES::ReadResourceFilesMsg, which the implicit manipulators need no
/// file of their own for.
void initializeImplicit();

}  // namespace akMNP
