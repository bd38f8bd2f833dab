local c = {}
local loop = {}
loop[1] = loop
local deep = {}
local at = deep
for i = 1, 300 do
    at[1] = {}
    at = at[1]
end
createPropertySet(c, nil, nil, nil, nil, nil,
    { createGenericPty(c, "ak.loop", loop), createGenericPty(c, "ak.deep", deep),
      createGenericPty(c, "ak.mixed", { 1, a = 2 }), createGenericPty(c, "ak.fn", print) })
