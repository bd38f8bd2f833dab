local c = { PropertySet = "session" }
createPropertySet(c,
    { createBoolPty(c, "ak.on", 0), createBoolPty(c, "ak.off", nil) },
    { createEnumPty(c, "ak.up", 2.7), createEnumPty(c, "ak.down", -2.7), createEnumPty(c, "ak.huge", 1e300),
      createEnumPty(c, "ak.nan", 0/0) },
    { createDoublePty(c, "ak.size", { 0.5, 0.1, 2 }), createDoublePty(c, "ak.short", { 1 }) },
    { createColorPty(c, "ak.tint", { 0.25, 0.5, 0.75, 0.125 }), createColorPty(c, "ak.none", {}) },
    { createStringPty(c, "ak.text", "hello"), createStringPty(c, 5, 6), createStringPty(c, {}, {}) },
    { createGenericPty(c, "ak.list", { 1, "two", { x = true } }), createGenericPty(c, "ak.nothing", nil) })
