ak.print(string.format("%5.2f", math.pi), table.concat({ "a", "b" }, ","), ("abc"):upper())
ak.print(pcall(string.rep, "", 2 ^ 31 - 1), pcall(string.rep, "x", 2 ^ 40))
local t = {} for i = 1, 100 do t[i] = ("y"):rep(100000) end
ak.print(#table.concat(t))
