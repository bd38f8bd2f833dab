// The native constructor functions of resource files and parseLuaFile.
//
// The prelude calls each native with a context table at position 1, whose
// field named after the object's kind is its name ("Image" for an image;
// an image also reads its image library's name from "ImageLibrary"):
//   createResourceLibrary(ctx, type, cursorLibraries, imageLibraries, imageSets, toolBars)
//   createImageLibrary(ctx, images)        createImage(ctx, file, thumbnail)
//   createImageSet(ctx, imageItems)        createImageItem(ctx, type)
//   createCursorLibrary(ctx, imageLib, cursors)
//   createCursor(ctx, imageName, {x, y})
//   createToolBar(ctx, properties, items)  createToolBarItem(ctx, properties)
//   createToolBarPulloutItem(ctx, properties, plainItems)
// Each returns its object as a userdata; createResourceLibrary also leaves
// it in the registry under "ak.resourceLibrary", where the reader finds it.
#include "Framework/Resources/Lua/akRESLuaFile.h"
#include "Framework/Resources/Lua/akRESLuaParser.h"
#include "Framework/Resources/akRESMerge.h"

namespace akRES {

using vxString::CString;

namespace {

// createResourceLibrary writes this registry field and parseLuaFile has the parser read it back.
// It must stay different from the metatable name "ak.ResourceLibrary", which differs only in the
// case of one letter: luaL_newmetatable keeps metatables in the same registry, so an equal key
// would replace the metatable with the object.
constexpr const char* kResultName = "ak.resourceLibrary";

// The userdata takes a reference of its own, so the caller's may end with the native's body. The 1
// returned is the count of Lua results, which lets a native return this call directly.
template <class T>
int pushObject(lua_State* L, const vx::Reference<T>& object)
{
    UserData<T>::push(L, object.get());
    return 1;
}

// Reads the array argument at `index` for each of the types Ts in turn into
// `out`, then leaves out, with a diagnostic, the slots that no element of
// those types filled: maps, image sets and tool bars need an object in each.
// `what` and `kind` name the array and `name` its owner for diagnostics.
template <class... Ts, class Slot>
void readArray(lua_State* L, int index, const char* what, const char* kind, const CString& name, vx::vector<Slot>& out)
{
    (GetUserDataArray<Ts>()(out, L, index), ...);
    // Every type in Ts has had its pass by now, so a slot still empty matched none of them.
    // Packing in place works because kept never exceeds i: slots A, empty, B leave A at 0, move B
    // to 1 and are cut to length 2, with a warning for element 2 in Lua's counting. A nil argument
    // leaves the vector empty and the loop idle.
    int kept = 0;
    for (int i = 0; i < out.size(); ++i) {
        if (out[i])
            out[kept++] = out[i];
        else
            luaWarn(L, "the %s of %s \"%.64s\": element %d is of the wrong kind; skipped", what, kind, name.asChar(),
                    i + 1);
    }
    out.resize(kept);
}

int createResourceLibrary(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createResourceLibrary: the context is not a table");
    const CString name = getContext(L, "ResourceLibrary");
    // Any other text, and a missing argument, which reads as empty, gives kAppSupport.
    const Library::Type type = getString(L, 2) == "resource" ? Library::kResource : Library::kAppSupport;
    vx::vector<vx::Reference<CursorLibrary>> cursorLibraries;
    vx::vector<vx::Reference<ImageLibrary>> imageLibraries;
    vx::vector<vx::Reference<ImageSet>> imageSets;
    vx::vector<vx::Reference<ToolBar>> toolBars;
    readArray<CursorLibrary>(L, 3, "cursor libraries", "resource library", name, cursorLibraries);
    readArray<ImageLibrary>(L, 4, "image libraries", "resource library", name, imageLibraries);
    readArray<ImageSet>(L, 5, "image sets", "resource library", name, imageSets);
    readArray<ToolBar>(L, 6, "tool bars", "resource library", name, toolBars);
    // readArray has no result to test, and a failure is raised only after the body returns.
    // Without this check an incomplete library would reach the registry and be taken as the
    // result, since the reader uses what the field holds even when the file has failed. The other
    // natives need no such check: their object is lost with the error.
    if (luaFailing(L))
        return -1;
    vx::Reference<Library> library(new Library(name, type, mergeImpl::asMap<Library::CursorLibraryMap>(cursorLibraries),
                                               mergeImpl::asMap<Library::ImageLibraryMap>(imageLibraries),
                                               mergeImpl::asMap<Library::ImageSetMap>(imageSets),
                                               mergeImpl::asMap<Library::ToolBarMap>(toolBars)));
    pushObject(L, library);
    // lua_setfield pops what it stores, so a copy goes to the registry and the original stays as
    // the native's result. A later call overwrites the field, so the last library created is the
    // one read.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kResultName);
    return 1;
}

int createImageLibrary(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createImageLibrary: the context is not a table");
    const CString name = getContext(L, "ImageLibrary");
    vx::vector<vx::Reference<Image>> images;
    readArray<Image>(L, 2, "images", "image library", name, images);
    return pushObject(L, vx::Reference<ImageLibrary>(new ImageLibrary(name, images)));
}

int createImage(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createImage: the context is not a table");
    return pushObject(L, vx::Reference<Image>(new Image(getContext(L, "ImageLibrary"), getContext(L, "Image"),
                                                        getString(L, 2), getString(L, 3))));
}

int createImageSet(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createImageSet: the context is not a table");
    const CString name = getContext(L, "ImageSet");
    // These pointers are borrowed: each item belongs to its userdata, which the array at position
    // 2 keeps alive during the call.
    vx::vector<ImageItem*> found;
    readArray<ImageItem>(L, 2, "image items", "image set", name, found);
    vx::vector<ImageItem> items;
    // The charge is per copy, so an item with a type of 5 characters and a name of 15, listed 1000
    // times, costs 20,000 steps. Stopping early leaves a short set, but the spent cap then makes
    // luaNative raise an error instead of returning it.
    for (const ImageItem* item : found) {
        // Items are copied: an array may name one item many times.
        if (!luaCharge(L, item->type().length() + item->name().length()))
            break;
        items.push_back(*item);
    }
    return pushObject(L, vx::Reference<ImageSet>(new ImageSet(name, items)));
}

int createImageItem(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createImageItem: the context is not a table");
    // The userdata becomes the sole owner of the new item, and its "__gc" deletes it.
    UserData<ImageItem>::push(L, new ImageItem(getString(L, 2), getContext(L, "ImageItem")));
    return 1;
}

int createCursorLibrary(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createCursorLibrary: the context is not a table");
    const CString name = getContext(L, "CursorLibrary");
    vx::vector<vx::Reference<Cursor>> cursors;
    readArray<Cursor>(L, 3, "cursors", "cursor library", name, cursors);
    return pushObject(L, vx::Reference<CursorLibrary>(new CursorLibrary(name, getString(L, 2), cursors)));
}

int createCursor(lua_State* L)
{
    if (!lua_istable(L, 1))
        return luaFail(L, "createCursor: the context is not a table");
    const CString name = getContext(L, "Cursor");
    if (!lua_istable(L, 3))
        return luaFail(L, "createCursor: the hotspot of cursor \"%.64s\" is not a table", name.asChar());
    vx::vector<double> hotspot;
    getTuple(L, 3, hotspot);
    // Missing coordinates become 0 and extra ones are ignored: {5} gives (5, 0), and {} gives (0,
    // 0). Reading stops at the first nil, so {nil, 7} also gives (0, 0).
    const vxLinear::Point2 point(hotspot.size() > 0 ? hotspot[0] : 0.0, hotspot.size() > 1 ? hotspot[1] : 0.0);
    return pushObject(L, vx::Reference<Cursor>(new Cursor(name, getString(L, 2), point)));
}

int createToolBar(lua_State* L)
{
    if (!lua_istable(L, 1) || !lua_istable(L, 2))
        return luaFail(L, "createToolBar: the context or the properties are not a table");
    const CString name = getContext(L, "ToolBar");
    const Table properties(L, 2);
    // Plain items, then pull-out items, into the same slots: file order.
    ToolBarItems items;
    // For a plain, a pull-out and a plain item, the first pass fills slots 0 and 2 and the second
    // fills slot 1.
    readArray<ToolBarItem, ToolBarPulloutItem>(L, 3, "items", "tool bar", name, items);
    CString imageLib;
    properties.get("imageLib", imageLib);
    vx::Reference<ToolBar> bar(new ToolBar(name, imageLib, items));

    CString text;
    bar->setOrientation(properties.get("orientation", text) && text == "vertical" ? ToolBar::kVertical
                                                                                  : ToolBar::kHorizontal);
    text = CString();
    bar->setCoordinateSystem(properties.get("coordinateSystem", text) && text == "topLeft" ? ToolBar::kTopLeft
                                                                                           : ToolBar::kBottomLeft);
    vxLinear::Point2 position;
    // An absent position leaves the bar's initial one alone, whereas spacing below is always set,
    // to 0 when absent.
    if (properties.get("position", position))
        bar->setPosition(position);
    int spacing = 0;
    properties.get("spacing", spacing);
    bar->setSpacing(spacing);
    if (properties.get("defaultItem", text))
        bar->setDefaultItem(text);
    // The result of the next get is ignored, and get leaves its argument untouched when the field
    // is missing. Without this reset the default item's name would be set as the background image.
    text = CString();
    properties.get("backgroundImage", text);
    bar->setBackgroundImage(text);
    vxLinear::Vector2 offset;
    if (properties.get("backgroundOffset", offset))
        bar->setBackgroundOffset(offset);
    return pushObject(L, bar);
}

int createToolBarItem(lua_State* L)
{
    if (!lua_istable(L, 1) || !lua_istable(L, 2))
        return luaFail(L, "createToolBarItem: the context or the properties are not a table");
    const Table properties(L, 2);
    vx::Reference<ImageSet> imageSet;
    // A userdata of another kind gives a null image set, just as a missing field does, and the
    // item is still made.
    properties.get("imageSet", imageSet);
    CString command;
    properties.get("cmd", command);
    vx::Reference<ToolBarItem> item(new ToolBarItem(getContext(L, "ToolBarItem"), imageSet, command));
    int priority = 0;
    if (properties.get("priority", priority))
        item->setPriority(priority);
    return pushObject(L, item);
}

int createToolBarPulloutItem(lua_State* L)
{
    if (!lua_istable(L, 1) || !lua_istable(L, 2))
        return luaFail(L, "createToolBarPulloutItem: the context or the properties are not a table");
    const CString name = getContext(L, "ToolBarPulloutItem");
    const Table properties(L, 2);
    vx::Reference<ImageSet> imageSet;
    properties.get("imageSet", imageSet);
    ToolBarItems items;
    // Only plain items are accepted here. Metatables are compared exactly, so a pull-out item
    // inside a pull-out item is skipped with a warning.
    readArray<ToolBarItem>(L, 3, "items", "pull-out item", name, items);
    vx::Reference<ToolBarPulloutItem> item(new ToolBarPulloutItem(name, imageSet, items));

    CString text;
    // Unlike imageSet, this field is read as text, not as an image set object, and is empty when
    // absent.
    properties.get("affordanceImageSet", text);
    item->setAffordanceImageSet(text);
    vxLinear::Vector2 offset;
    if (properties.get("affordanceOffset", offset))
        item->setAffordanceOffset(offset);
    bool radioMode = false;
    if (properties.get("radioMode", radioMode))
        item->setRadioMode(radioMode);
    return pushObject(L, item);
}

// Pairs a type's metatable with the global function that creates its objects. UserData keeps the
// tableName pointer itself, not a copy, so pass a string literal. The pop removes the metatable
// that initialize leaves, keeping the stack balanced.
template <class T>
void addNative(lua_State* L, const char* tableName, const char* functionName, lua_CFunction function)
{
    UserData<T>::initialize(L, tableName);
    lua_pop(L, 1);
    lua_pushcclosure(L, function, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, functionName);
}

// The order of these calls is free, as no native runs before parse, but each type needs its own
// table name, or UserData::get would take one type's object for another's. Register bodies through
// luaNative: on its own a body would return -1 without raising its error.
void addResourceNatives(lua_State* L)
{
    addNative<ToolBar>(L, "ak.ToolBar", "createToolBar", &luaNative<createToolBar>);
    addNative<ToolBarItem>(L, "ak.ToolBarItem", "createToolBarItem", &luaNative<createToolBarItem>);
    addNative<ToolBarPulloutItem>(L, "dk.ToolBarPulloutItem", "createToolBarPulloutItem",
                                  &luaNative<createToolBarPulloutItem>);
    addNative<Cursor>(L, "ak.Cursor", "createCursor", &luaNative<createCursor>);
    addNative<CursorLibrary>(L, "ak.CursorLibrary", "createCursorLibrary", &luaNative<createCursorLibrary>);
    addNative<Image>(L, "ak.Image", "createImage", &luaNative<createImage>);
    addNative<ImageItem>(L, "ak.ImageItem", "createImageItem", &luaNative<createImageItem>);
    addNative<ImageSet>(L, "ak.ImageSet", "createImageSet", &luaNative<createImageSet>);
    addNative<ImageLibrary>(L, "ak.ImageLibrary", "createImageLibrary", &luaNative<createImageLibrary>);
    addNative<Library>(L, "ak.ResourceLibrary", "createResourceLibrary", &luaNative<createResourceLibrary>);
}

}  // namespace

vx::Reference<Library> parseLuaFile(const vxOS::Filename& file, const LuaLimits& limits)
{
    LuaParser parser(limits);
    parser.pre();
    addResourceNatives(parser.state());
    // The natives must be in place by now, since the prelude and the file call them. The reference
    // taken here, before post closes the state, keeps the library alive once its userdata is
    // collected; it is null when no library was registered.
    vx::Reference<Library> library = parser.parse<Library>(file, kResultName);
    parser.post();
    return library;
}

}  // namespace akRES
