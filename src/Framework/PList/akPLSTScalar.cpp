#include "Framework/PList/akPLSTScalar.h"

namespace akPLST {

ItemRef Bool::onClone() const
{
    return new Bool(mValue);
}
ItemRef Double::onClone() const
{
    return new Double(mValue);
}
ItemRef String::onClone() const
{
    return new String(mValue);
}

}  // namespace akPLST
