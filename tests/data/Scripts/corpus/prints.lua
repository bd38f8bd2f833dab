ak.print('a', 1, true, nil, {}, 2.5)
ak.print()
ak.print(ak.join('x', 2.9), ak.join('y', -2.9))
local none = ak.nothing and 1
ak.print(tostring(none))
