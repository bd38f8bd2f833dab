local s = "x" for i = 1, 20 do s = s .. s end
local t = s .. "y"
ResourceLibrary{ name = "first" }
while s < t do local _ = s .. "y" end
