/*
 * Answers emptiness and end positions through the virtual length that concrete strings supply.
 */
#include "Components/Base/String/vxString.h"

namespace vxString {

bool String::isEmpty() const
{
    return length() == 0;
}

bool String::isNull() const
{
    return isEmpty();
}

String::size_type String::first() const
{
    return 0;
}

String::size_type String::last() const
{
    // Unsigned 0 - 1 would wrap to 4294967295.
    return isEmpty() ? 0 : length() - 1;
}

}  // namespace vxString
