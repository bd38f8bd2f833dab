-- The session properties: the settings the screens and tools read and write
-- by name, with their defaults and ranges. Read once at start-up, after
-- Resources.lua; createPropertySet takes the Boolean, enumerated, double,
-- colour, string and generic properties, in that order.
local c = {}
createPropertySet(c,
    {},
    {},
    {
        -- The screen's density; new documents size their lines by it.
        createDoublePty(c, "ak.viewport.pixelsPerInch", { 132, 1, 1000 }),
    },
    {},
    {},
    {})
