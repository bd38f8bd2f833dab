/*
 * Runs a property file in a Lua interpreter made for the call and returns the property set it
 * leaves behind. Each constructor wraps a new property in userdata typed by its kind, and
 * createPropertySet gathers these into one set, which it stores in the Lua registry.
 * readProperties registers the constructors before it parses the file, then gets the set back
 * through the same registry key. A native returns 1 with its result on top of the stack, or -1
 * when it fails.
 */
#include "Framework/UI/akUIPropertyReader.h"

#include "Framework/Resources/Lua/akRESLuaParser.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace akUI {

namespace {

using akRES::UserData;
using akSupport::ModComplete;
using akSupport::Property;

// Each createPropertySet call overwrites this registry entry, which is why the last set is the
// result.
constexpr const char* kPropertySetKey = "ak.propertySet";

/// One declared property, owned by its Lua userdata until a set holds it.
class PropertyBase : public vx::ReferenceCount {
public:
    explicit PropertyBase(const vxString::CString& name) : property(Property::createUnTxd(name)) {}
    vx::Reference<Property> property;
};

// One type per kind, so that each kind's userdata has its own metatable and
// createPropertySet can tell the kinds apart.
class BoolPty : public PropertyBase {
    using PropertyBase::PropertyBase;
};
class EnumPty : public PropertyBase {
    using PropertyBase::PropertyBase;
};
class ColorPty : public PropertyBase {
    using PropertyBase::PropertyBase;
};
class DoublePty : public PropertyBase {
    using PropertyBase::PropertyBase;
};
class StringPty : public PropertyBase {
    using PropertyBase::PropertyBase;
};
class GenericPty : public PropertyBase {
    using PropertyBase::PropertyBase;
};

// Makes a property of the kind named by argument 2 and pushes its userdata.
template <class Kind>
vx::Reference<Property> pushProperty(lua_State* L)
{
    // The name is read while argument 2 is still in place. The userdata then stays on top of the
    // stack, so the callers only set the value and return 1.
    Kind* made = new Kind(akRES::getString(L, 2));
    UserData<Kind>::push(L, made);
    return made->property;
}

int createBoolPty(lua_State* L)
{
    // Read before the push: for createBoolPty(c, "x") the stack holds two values, so the new
    // userdata would land at index 3 and read as true.
    const bool value = lua_toboolean(L, 3);
    akSupport::set<bool>(pushProperty<BoolPty>(L), value, ModComplete);
    return 1;
}

int createEnumPty(lua_State* L)
{
    // A missing or non-numeric argument reads as 0. With the clamp below, 2.9 gives 2, -2.9 gives
    // -2 and 1e12 gives INT_MAX; converting 1e12 straight to int would be undefined.
    const double number = lua_tonumber(L, 3);
    // Truncated toward zero; NaN and numbers beyond int are clamped.
    const int value = std::isnan(number) ? 0 : int(std::fmax(INT_MIN, std::fmin(INT_MAX, std::trunc(number))));
    akSupport::set(pushProperty<EnumPty>(L), value);
    return 1;
}

int createColorPty(lua_State* L)
{
    vx::vector<double> parts;
    akRES::getTuple(L, 3, parts);
    // Starts as opaque black and is overwritten from the left: {1, 0.5} gives 1, 0.5, 0, 1. Parts
    // after the fourth are ignored.
    float channels[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        channels[i] = static_cast<float>(parts[i]);
    const vxUtil::Color color{channels[0], channels[1], channels[2], channels[3]};
    akSupport::set<vxUtil::Color>(pushProperty<ColorPty>(L), color, ModComplete);
    return 1;
}

int createDoublePty(lua_State* L)
{
    vx::vector<double> parts;
    akRES::getTuple(L, 3, parts);
    // Filled in the order value, minimum, maximum, so {5} passes on 5, 0, 0.
    double bounds[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        bounds[i] = parts[i];
    const akSupport::BoundedDouble value(bounds[0], bounds[1], bounds[2]);
    akSupport::set<akSupport::BoundedDouble>(pushProperty<DoublePty>(L), value, ModComplete);
    return 1;
}

int createStringPty(lua_State* L)
{
    const vxString::CString value = akRES::getString(L, 3);
    akSupport::set<vxString::CString>(pushProperty<StringPty>(L), value, ModComplete);
    return 1;
}

int createGenericPty(lua_State* L)
{
    akPLST::ItemRef value;
    // The conversion can fail, at a cap for instance; the call then ends before any property is
    // made.
    if (!akRES::luaPopItem(L, 3, value))
        return -1;
    akSupport::set<akPLST::ConstItemRef>(pushProperty<GenericPty>(L), akPLST::ConstItemRef(value), ModComplete);
    return 1;
}

// Appends the properties of the array argument's elements of the kind.
template <class Kind>
void collectProperties(lua_State* L, int index, akSupport::PropertySet& set)
{
    vx::vector<Kind*> elements;
    akRES::GetUserDataArray<Kind>()(elements, L, index);
    // Null entries are skipped. The set refers to the property itself, not to the userdata around
    // it, so it does not depend on the interpreter living on.
    for (Kind* element : elements)
        if (element)
            set.insert(element->property);
}

// The file names its context here as everywhere, and the context is read
// as a table: a value that cannot be indexed fails the file.
bool indexable(lua_State* L, int index)
{
    if (lua_istable(L, index))
        return true;
    // Pushes the field only when it finds one, so the pop below belongs to the success path alone.
    if (!luaL_getmetafield(L, index, "__index"))
        return false;
    lua_pop(L, 1);
    return true;
}

int createPropertySet(lua_State* L)
{
    if (!indexable(L, 1))
        return akRES::luaFail(L, "attempt to index a %s value", luaL_typename(L, 1));
    vx::Reference<akSupport::PropertySet> set(new akSupport::PropertySet);
    // Doubles come before colours here, unlike in the registration order below. An array passed in
    // the wrong place adds nothing, because its elements are of another kind.
    collectProperties<BoolPty>(L, 2, *set);
    collectProperties<EnumPty>(L, 3, *set);
    collectProperties<DoublePty>(L, 4, *set);
    collectProperties<ColorPty>(L, 5, *set);
    collectProperties<StringPty>(L, 6, *set);
    collectProperties<GenericPty>(L, 7, *set);
    // collectProperties returns nothing, so a failure while reading the arrays shows only here.
    // Leaving before the registry is written keeps an earlier set as the result.
    if (akRES::luaFailing(L))
        return -1;
    UserData<akSupport::PropertySet>::push(L, set.get());
    // lua_setfield pops what it stores, so a second copy is pushed to remain as the return value.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kPropertySetKey);
    return 1;
}

template <class Kind>
void addPropertyNative(lua_State* L, const char* tableName, const char* functionName, lua_CFunction function)
{
    // Leaves the kind's metatable on the stack; nothing is added to it here, so it is popped to
    // keep the stack level.
    UserData<Kind>::initialize(L, tableName);
    lua_pop(L, 1);
    lua_pushcfunction(L, function);
    lua_setfield(L, LUA_GLOBALSINDEX, functionName);
}

void addPropertyNatives(lua_State* L)
{
    using akRES::luaNative;
    addPropertyNative<BoolPty>(L, "ak.BoolPty", "createBoolPty", &luaNative<createBoolPty>);
    addPropertyNative<EnumPty>(L, "ak.EnumPty", "createEnumPty", &luaNative<createEnumPty>);
    addPropertyNative<ColorPty>(L, "ak.ColorPty", "createColorPty", &luaNative<createColorPty>);
    addPropertyNative<DoublePty>(L, "ak.DoublePty", "createDoublePty", &luaNative<createDoublePty>);
    addPropertyNative<StringPty>(L, "ak.StringPty", "createStringPty", &luaNative<createStringPty>);
    addPropertyNative<GenericPty>(L, "ak.GenericPty", "createGenericPty", &luaNative<createGenericPty>);
    // The set is no property kind, but it is pushed as userdata too and so needs its own
    // metatable.
    addPropertyNative<akSupport::PropertySet>(L, "ak.PropertySet", "createPropertySet",
                                              &luaNative<createPropertySet>);
}

}  // namespace

vx::Reference<akSupport::PropertySet> readProperties(const vxString::IString& fileName, const akRES::LuaLimits& limits)
{
    akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    // Checked before an interpreter is made, since the file's folder comes from the loader.
    if (!loader) {
        std::printf("Lua parse failed: no resource loader among the services\n");
        return {};
    }
    akRES::LuaParser parser(limits);
    parser.pre();
    addPropertyNatives(parser.state());
    // The reference is taken before post() and before the parser goes, so the set outlives the
    // registry that held it.
    vx::Reference<akSupport::PropertySet> set =
        parser.parse<akSupport::PropertySet>(loader->getUIResourcePath().file(fileName), kPropertySetKey);
    parser.post();
    return set;
}

}  // namespace akUI
