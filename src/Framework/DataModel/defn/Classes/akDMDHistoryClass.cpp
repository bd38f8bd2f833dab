/*
 * Puts together objects whose one attribute is a History, tells whether a list of attributes has
 * that form, and offers createHistory to make one through the registry.
 */
#include "Framework/DataModel/defn/Classes/akDMDHistoryClass.h"

#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

const vxString::CString s_historyClassName("qolm.ak.dmd.historyClass");

}  // namespace

HistoryClass::HistoryClass() : Class(s_historyClassName) {}

bool HistoryClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<History>(attributes);
}

Object* HistoryClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    // accepts wants exactly this one attribute, so a further one added here would have to be named
    // there too.
    object->addAttribute(creator, History::create(creator, object));
    return object;
}

History* createHistory()
{
    return registeredClass(s_historyClassName).create()->findAttribute<History>();
}

}  // namespace akDMD
