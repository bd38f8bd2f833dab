#include "Framework/PList/akPLSTParser.h"

#include "Framework/PList/akPLSTView.h"

namespace akPLST {

bool Parser::fail() const
{
    if (mThrow)
        throw false;
    return false;
}

bool Parser::parseArray()
{
    if (mArray)
        return true;
    mArray = asArray(mItem);
    return mArray ? true : fail();
}

bool Parser::parseNumericArray(int count)
{
    if (!parseArray() || mArray->size() != count)
        return fail();
    for (const ItemRef& element : mArray->array())
        if (!element || element->type() != kDouble)
            return false;
    return true;
}

}  // namespace akPLST
