// akDMD::initializeZQ, the document model's start of the spline and surface
// kernel.
#pragma once

namespace akDMD {

/// Starts the kernel (zq_init) on its first call in the process; later calls,
/// also under a later broadcaster, do nothing.
void initializeZQ();

}  // namespace akDMD
