/*
 * Creates the single AppOutput on the first getInstance call and hands out its streams by index,
 * checked only where assert is active.
 */
#include "Components/Base/OS/vxOSAppOutput.h"

#include <cassert>

namespace vxOS {

AppOutput::AppOutput()
    : streams{AppOutputStream(false), AppOutputStream(false), AppOutputStream(false), AppOutputStream(false)}
{
}

AppOutput* AppOutput::getInstance()
{
    static AppOutput instance;
    return &instance;
}

AppOutputStream& AppOutput::operator[](int index)
{
    assert(index >= 0 && index < kStreams);
    return streams[index];
}

}  // namespace vxOS
