#include "Framework/PList/akPLSTView.h"

namespace akPLST {

namespace {

template <class T, class I>
T* viewAs(I* item, Type type)
{
    return item && item->type() == type ? static_cast<T*>(item) : nullptr;
}

}  // namespace

vx::Reference<const Bool> asBool(ConstItemRef item)
{
    return viewAs<const Bool>(item.get(), kBool);
}
vx::Reference<const Double> asDouble(ConstItemRef item)
{
    return viewAs<const Double>(item.get(), kDouble);
}
vx::Reference<const String> asString(ConstItemRef item)
{
    return viewAs<const String>(item.get(), kString);
}
vx::Reference<const Array> asArray(ConstItemRef item)
{
    return viewAs<const Array>(item.get(), kArray);
}
vx::Reference<const Dictionary> asDictionary(ConstItemRef item)
{
    return viewAs<const Dictionary>(item.get(), kDictionary);
}

vx::Reference<Double> asDouble(ItemRef item)
{
    return viewAs<Double>(item.get(), kDouble);
}
vx::Reference<Array> asArray(ItemRef item)
{
    return viewAs<Array>(item.get(), kArray);
}
vx::Reference<Dictionary> asDictionary(ItemRef item)
{
    return viewAs<Dictionary>(item.get(), kDictionary);
}

}  // namespace akPLST
