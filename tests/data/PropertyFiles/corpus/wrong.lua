local c = {}
createPropertySet(c, { createEnumPty(c, "ak.enum", 1), 7, "x", {} }, nil, nil, { createColorPty(c, "ak.c", { "r", "g" }) })
createPropertySet(nil, 1, 2, 3)
