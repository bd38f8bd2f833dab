// Power-of-two arithmetic on ints.
#pragma once

namespace vxUtil {

/// The smallest power of two not below n: 1 for every n below 2, and the
/// largest int (2^31 - 1) for n above 2^30, where the power would overflow.
int ceilPowerOfTwo(int n);

/// True for 1, 2, 4, ...; false for 0 and negative numbers.
bool isPowerOfTwo(int n);

}  // namespace vxUtil
