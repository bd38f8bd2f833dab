-- The session properties: every tool's settings with their defaults and
-- ranges (createDoublePty takes { value, minimum, maximum }). Each section
-- adds its properties to the lists by kind; the one createPropertySet call
-- at the end makes the set.

local c = {}
local bools, enums, doubles, colors, strings, generics = {}, {}, {}, {}, {}, {}

local function add(list, property)
    list[#list + 1] = property
end

-------------------------------------------------------------------------------
-- The viewport: the screen's density; new documents size their lines by it.

add(doubles, createDoublePty(c, "ak.viewport.pixelsPerInch", { 132, 1, 1000 }))

-------------------------------------------------------------------------------
-- The sculpt stage.
-- Sizes are brush radii in the sculpt mesh's units (the baked figure is about
-- one unit tall); strengths are the brushes' own scale, 0 to 1 (1 makes the
-- grab brush follow the finger exactly).

add(bools, createBoolPty(c, "ak.sculpt.symmetry", true))

local geometryBrushes = {
    -- name, default size, default strength
    { "SculptBrush", 0.05, 0.5 },
    { "SculptPushBrush", 0.05, 0.5 },
    { "BulgeBrush", 0.08, 0.5 },
    { "SmoothBrush", 0.06, 0.5 },
    { "PinchBrush", 0.04, 0.5 },
    { "GrabBrush", 0.08, 1.0 },
    { "FlattenBrush", 0.06, 0.5 },
    { "WaxBrush", 0.05, 0.5 },
}
for i = 1, #geometryBrushes do
    local brush = geometryBrushes[i]
    local prefix = "ak.tools." .. brush[1] .. "."
    add(doubles, createDoublePty(c, prefix .. "size", { brush[2], 0.01, 0.25 }))
    add(doubles, createDoublePty(c, prefix .. "strength", { brush[3], 0.0, 1.0 }))
end

-- An empty texture or stamp selects the first image of the "Sculpt"
-- library's stamps (or, for the projected picture, of its first picture
-- group) when the tool is made.
add(doubles, createDoublePty(c, "ak.tools.PaintBrush.size", { 0.03, 0.005, 0.2 }))
add(doubles, createDoublePty(c, "ak.tools.PaintBrush.strength", { 0.8, 0.0, 1.0 }))
add(colors, createColorPty(c, "ak.tools.PaintBrush.color", { 0.8, 0.2, 0.2, 1.0 }))
add(strings, createStringPty(c, "ak.tools.PaintBrush.texture", ""))

add(doubles, createDoublePty(c, "ak.tools.ProjPaintBrush.size", { 0.08, 0.01, 0.3 }))
add(doubles, createDoublePty(c, "ak.tools.ProjPaintBrush.strength", { 0.8, 0.0, 1.0 }))
add(colors, createColorPty(c, "ak.tools.ProjPaintBrush.color", { 1.0, 1.0, 1.0, 1.0 }))
add(bools, createBoolPty(c, "ak.tools.ProjPaintBrush.colorize", false))
add(strings, createStringPty(c, "ak.tools.ProjPaintBrush.texture", ""))
add(strings, createStringPty(c, "ak.tools.ProjPaintBrush.stamp", ""))
add(bools, createBoolPty(c, "ak.tools.ProjPaintBrush.textureVisible", true))
add(bools, createBoolPty(c, "ak.tools.ProjPaintBrush.textureAutoDimming", true))

-------------------------------------------------------------------------------
-- The photo room ("ak.tools.SculptRender."): the render room's settings,
-- which the photo-room tool keeps in the sculpt mesh, and its light rigs.
-- A rig is the property named after it: three lights, each a colour, yup
-- (start from the light looking along y), rotate (degrees about x, y and
-- z: a negative x raises the light, y turns it about the vertical, 180
-- putting it on the side the starting camera looks from), an intensity and
-- the darkness of its shadow.

local function sculptRender(name)
    return "ak.tools.SculptRender." .. name
end

local function light(color, elevation, azimuth, intensity, shadowFactor)
    return {
        color = color,
        yup = true,
        rotate = { -elevation, azimuth, 0 },
        intensity = intensity,
        shadowFactor = shadowFactor,
    }
end

local sculptRenderRigs = {
    Studio = {
        light1 = light({ 1.0, 0.96, 0.9, 1.0 }, 55, 150, 0.8, 0.6),
        light2 = light({ 0.8, 0.87, 1.0, 1.0 }, 25, 240, 0.35, 0.2),
        light3 = light({ 1.0, 1.0, 1.0, 1.0 }, 35, 20, 0.4, 0.15),
    },
    Daylight = {
        light1 = light({ 1.0, 0.98, 0.92, 1.0 }, 75, 170, 0.9, 0.5),
        light2 = light({ 0.6, 0.75, 1.0, 1.0 }, 30, 280, 0.4, 0.15),
        light3 = light({ 0.9, 0.9, 0.85, 1.0 }, 20, 0, 0.3, 0.1),
    },
    Sunset = {
        light1 = light({ 1.0, 0.62, 0.3, 1.0 }, 20, 120, 0.9, 0.6),
        light2 = light({ 0.55, 0.45, 0.8, 1.0 }, 40, 260, 0.3, 0.2),
        light3 = light({ 1.0, 0.8, 0.6, 1.0 }, 10, 340, 0.3, 0.1),
    },
}
-- The order in which the render room lists them.
local sculptRenderRigOrder = { "Studio", "Daylight", "Sunset" }

add(strings, createStringPty(c, sculptRender("activeLightRig"), "Studio"))
add(doubles, createDoublePty(c, sculptRender("lightRigTilt"), { 0, -45, 45 }))
add(doubles, createDoublePty(c, sculptRender("lightRigRotation"), { 0, 0, 360 }))
add(strings, createStringPty(c, sculptRender("photoroom.background"), ""))
add(strings, createStringPty(c, sculptRender("photoroom.effect"), ""))
add(bools, createBoolPty(c, sculptRender("photoroom.frameIsPortrait"), true))
add(bools, createBoolPty(c, sculptRender("photoroom.frameHasBorder"), true))
add(bools, createBoolPty(c, sculptRender("interactiveMode"), false))
add(bools, createBoolPty(c, sculptRender("debug"), false))
add(generics, createGenericPty(c, sculptRender("lightRigs"), sculptRenderRigOrder))
for i = 1, #sculptRenderRigOrder do
    local name = sculptRenderRigOrder[i]
    add(generics, createGenericPty(c, sculptRender(name), sculptRenderRigs[name]))
end

-------------------------------------------------------------------------------

createPropertySet(c, bools, enums, doubles, colors, strings, generics)
