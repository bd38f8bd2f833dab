// akMNP::initializeSkeleton, the skeleton manipulators' start-up.
#pragma once

namespace akMNP {

/// Once per broadcaster (the one of the current call information): reads
/// "SkelManipulators.lua" from the loader's manipulator image folder on
/// akRES::ReadResourceFilesMsg. A file that does not parse changes nothing.
void initializeSkeleton();

}  // namespace akMNP
