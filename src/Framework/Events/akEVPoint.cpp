/*
 * Formats a point as text for the debug print of events.
 */
#include "Framework/Events/akEVPoint.h"

namespace akEV {

vxString::CString Point::asString() const
{
    vxString::CString text;
    text.format("(%d,%d)", int(x), int(y));
    return text;
}

}  // namespace akEV
