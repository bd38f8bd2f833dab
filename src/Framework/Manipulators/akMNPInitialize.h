// akMNP::initialize, the manipulators' start-up.
#pragma once

namespace akMNP {

/// The skeleton manipulators' start-up, then the implicit ones'. Each runs
/// once per broadcaster (the one of the current call information).
void initialize();

}  // namespace akMNP
