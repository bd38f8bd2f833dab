/*
 * Returns the fixed product name and the version 0.5.0 as three separate numbers.
 */
#include "Framework/Support/akSupportVersion.h"

namespace akSupport {

vxString::CString getProductName()
{
    return "Project Zelk";
}

int getVersionMajor()
{
    return 0;
}

int getVersionMinor()
{
    return 5;
}

int getVersionRevision()
{
    return 0;
}

}  // namespace akSupport
