/*
 * Applies operations on a whole object to its attributes in list order, leaving the actual work to
 * each attribute's hooks. Creation is left to the derived class through onCreate.
 */
#include "Framework/DataModel/defn/akDMDClass.h"

#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

Object* Class::create() const
{
    // Lives only for this call, so onCreate must not let anything keep a reference to it.
    Creator creator;
    return onCreate(creator);
}

void Class::postObjectAdded(Object* object) const
{
    for (Attribute* attribute : object->getAttributes())
        attribute->postOwnerAdded();
}

void Class::preObjectRemoved(Object* object) const
{
    for (Attribute* attribute : object->getAttributes())
        attribute->preOwnerRemoved();
}

int Class::compare(const Object* a, const Object* b) const
{
    const vx::vector<Attribute*>& mine = a->getAttributes();
    const vx::vector<Attribute*>& theirs = b->getAttributes();
    bool comparable = true;
    for (const Attribute* attribute : mine)
        comparable = comparable && attribute->canCompare();
    if (!comparable)
        return a < b ? -1 : (a == b ? 0 : 1);
    // Attributes are paired by position and the first non-zero result decides: results 0, -1, 1
    // give -1 without comparing the third pair.
    for (int i = 0; i < mine.size() && i < theirs.size(); ++i)
        if (const int order = mine[i]->compare(theirs[i]))
            return order;
    return 0;
}

void Class::merge(Object* object, const MergeMap& map) const
{
    for (Attribute* attribute : object->getAttributes())
        attribute->merge(map);
}

}  // namespace akDMD
