/*
 * Scans the text once from left to right, appending pieces to one vector in the order they occur.
 */
#include "Components/Base/Utility/vxUtilSplit.h"

namespace vxUtil {

vx::vector<vxString::CString> split(const vxString::CString& text, char separator, bool skipEmpty, bool keepSeparators)
{
    using vxString::CString;
    vx::vector<CString> pieces;
    CString::size_type start = 0;
    const CString::size_type length = text.length();
    while (start < length) {
        const CString::size_type found = text.find(separator, start);
        if (found == CString::npos)
            break;
        // Text lies before the separator. Cutting "a//b" at '/' gives "a" here; the second '/' is
        // then found at start itself and falls through to the cases below.
        if (found > start) {
            pieces.push_back(text.substr(start, found - start));
            // A kept separator is handled next, as a piece of its own.
            start = keepSeparators ? found : found + 1;
            continue;
        }
        if (keepSeparators)
            pieces.push_back(CString(separator));
        else if (!skipEmpty)
            pieces.push_back(CString());
        start = found + 1;
    }
    // A text that ends in a separator leaves start equal to length, so no empty last piece is
    // added.
    if (start < length)
        pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace vxUtil
