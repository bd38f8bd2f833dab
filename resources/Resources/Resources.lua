-- The prelude every Lua resource file runs after. It defines the table-call
-- constructors with which a file describes one resource library:
--
--   ResourceLibrary
--   {
--       name = "MNP",
--       type = "resource",                -- or "appSupport": where the images lie
--       ImageLibrary                      -- name "" is the library's unnamed one
--       {
--           name = "",
--           Image{ name="Point_Pose", file="Point_Pose.png" },
--           Image{ name="Rotator", file="Rotator.png", thumbnail="Rotator_thumb.png" },
--       },
--       ImageSet{ name="Pose", ImageItem{ type="default", name="Point_Pose" } },
--       CursorLibrary
--       {
--           name="Cursors", imageLib="",
--           Cursor{ name="Arrow", image="Point_Pose", hotspot={ 3, 4 } },
--       },
--       ToolBar
--       {
--           name="Main", orientation="vertical", coordinateSystem="topLeft",
--           position={ 10, 20 }, spacing=4, imageLib="", defaultItem="Pose",
--           backgroundImage="Bar", backgroundOffset={ 0, 2 },
--           ToolBarItem{ name="Pose", imageSet="Pose", cmd="pose", priority=1 },
--           ToolBarPulloutItem
--           {
--               name="More", imageSet="Pose", affordanceImageSet="Pose",
--               affordanceOffset={ 4, 0 }, radioMode=true,
--               ToolBarItem{ name="Scale", imageSet="Pose", cmd="scale" },
--           },
--       },
--   }
--
-- The constructors other than ResourceLibrary only mark their table with its
-- kind. ResourceLibrary then makes the objects from the outside in through
-- the engine's native functions, handing each a context table that names it
-- and the objects around it. A tool bar item's imageSet names an image set
-- of the same library or is an ImageSet{} of its own.
--
-- A file sees only the constructors defined here as globals; what the file
-- assigns stays in a table of its own.

local KIND = {}  -- the key that marks a constructor's table; no file can name it

local function describe(kind)
    return function(fields)
        if type(fields) ~= "table" then
            error(kind .. " takes a table of fields", 2)
        end
        fields[KIND] = kind
        return fields
    end
end

ImageLibrary = describe("ImageLibrary")
Image = describe("Image")
ImageSet = describe("ImageSet")
ImageItem = describe("ImageItem")
CursorLibrary = describe("CursorLibrary")
Cursor = describe("Cursor")
ToolBar = describe("ToolBar")
ToolBarItem = describe("ToolBarItem")
ToolBarPulloutItem = describe("ToolBarPulloutItem")

-- A name as the native functions read it, for looking image sets up.
local function nameKey(name)
    if type(name) == "string" or type(name) == "number" then
        return tostring(name)
    end
end

local function within(context, kind, name)
    local inner = {}
    for key, value in pairs(context) do
        inner[key] = value
    end
    inner[kind] = name
    return inner
end

-- The named fields, as a native function's property table.
local function properties(fields)
    local copy = {}
    for key, value in pairs(fields) do
        if type(key) == "string" then
            copy[key] = value
        end
    end
    return copy
end

local function kindOf(value, owner, index)
    if type(value) ~= "table" or value[KIND] == nil then
        error(owner[KIND] .. " \"" .. tostring(owner.name) .. "\": element " .. index ..
              " is not made by a constructor", 0)
    end
    return value[KIND]
end

local makers = {}

local function make(fields, context, library)
    return makers[fields[KIND]](fields, context, library)
end

-- The objects of the array part, in order. An object of a kind the native
-- function does not take is left out by it, with a diagnostic.
local function children(fields, context, library)
    local objects = {}
    for index, child in ipairs(fields) do
        kindOf(child, fields, index)
        objects[#objects + 1] = make(child, context, library)
    end
    return objects
end

local function imageSetOf(value, context, library)
    if type(value) == "table" and value[KIND] == "ImageSet" then
        return make(value, context, library)
    end
    local key = nameKey(value)
    return key and library.imageSets[key]
end

function makers.ImageLibrary(fields, context, library)
    local inner = within(context, "ImageLibrary", fields.name)
    return createImageLibrary(inner, children(fields, inner, library))
end

function makers.Image(fields, context)
    return createImage(within(context, "Image", fields.name), fields.file, fields.thumbnail)
end

function makers.ImageSet(fields, context, library)
    local inner = within(context, "ImageSet", fields.name)
    return createImageSet(inner, children(fields, inner, library))
end

function makers.ImageItem(fields, context)
    return createImageItem(within(context, "ImageItem", fields.name), fields.type)
end

function makers.CursorLibrary(fields, context, library)
    local inner = within(context, "CursorLibrary", fields.name)
    return createCursorLibrary(inner, fields.imageLib, children(fields, inner, library))
end

function makers.Cursor(fields, context)
    return createCursor(within(context, "Cursor", fields.name), fields.image, fields.hotspot)
end

function makers.ToolBar(fields, context, library)
    local inner = within(context, "ToolBar", fields.name)
    return createToolBar(inner, properties(fields), children(fields, inner, library))
end

function makers.ToolBarItem(fields, context, library)
    local inner = within(context, "ToolBarItem", fields.name)
    local props = properties(fields)
    props.imageSet = imageSetOf(fields.imageSet, inner, library)
    return createToolBarItem(inner, props)
end

function makers.ToolBarPulloutItem(fields, context, library)
    local inner = within(context, "ToolBarPulloutItem", fields.name)
    local props = properties(fields)
    props.imageSet = imageSetOf(fields.imageSet, inner, library)
    return createToolBarPulloutItem(inner, props, children(fields, inner, library))
end

-- Makes the library; the last one a file makes is the file's.
function ResourceLibrary(fields)
    if type(fields) ~= "table" then
        error("ResourceLibrary takes a table of fields", 2)
    end
    fields[KIND] = "ResourceLibrary"
    local groups = { CursorLibrary = {}, ImageLibrary = {}, ImageSet = {}, ToolBar = {} }
    for index, child in ipairs(fields) do
        local kind = kindOf(child, fields, index)
        if groups[kind] == nil then
            error("ResourceLibrary \"" .. tostring(fields.name) .. "\": " .. kind .. " cannot be placed directly in it", 2)
        end
    end

    local context = { ResourceLibrary = fields.name }
    local library = { imageSets = {} }
    -- Image sets first, so that tool bar items can name them.
    for _, child in ipairs(fields) do
        if child[KIND] == "ImageSet" then
            local set = make(child, context, library)
            local key = nameKey(child.name)
            if key then
                library.imageSets[key] = set
            end
            groups.ImageSet[#groups.ImageSet + 1] = set
        end
    end
    for _, child in ipairs(fields) do
        local kind = child[KIND]
        if kind ~= "ImageSet" then
            local group = groups[kind]
            group[#group + 1] = make(child, context, library)
        end
    end
    return createResourceLibrary(context, fields.type, groups.CursorLibrary, groups.ImageLibrary,
                                 groups.ImageSet, groups.ToolBar)
end

-- The property file's constructors, which exist only while the session
-- properties are read, reach that file through the prelude like every
-- constructor; elsewhere these names stay nil.
createBoolPty = createBoolPty
createEnumPty = createEnumPty
createColorPty = createColorPty
createDoublePty = createDoublePty
createStringPty = createStringPty
createGenericPty = createGenericPty
createPropertySet = createPropertySet
