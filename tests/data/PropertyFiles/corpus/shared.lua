local t = {} for i = 1, 32 do t[i] = i end
for level = 1, 4 do local u = {} for i = 1, 32 do u[i] = t end t = u end
createPropertySet({}, nil, nil, nil, nil, nil, { createGenericPty({}, "ak.huge", t) })
