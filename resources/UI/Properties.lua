-- The session properties: every tool setting ("ak.tools.<tool>.<name>") and
-- stage setting, with its default and, for numbers, its range. Each section
-- adds its properties to the lists by kind; the one createPropertySet call at
-- the end makes the set.
local c = {}
local bools, enums, doubles, colors, strings = {}, {}, {}, {}, {}

local function add(list, property)
    list[#list + 1] = property
end

-- The sculpt stage ----------------------------------------------------------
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

createPropertySet(c, bools, enums, doubles, colors, strings, {})
