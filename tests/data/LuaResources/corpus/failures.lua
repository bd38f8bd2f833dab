ResourceLibrary{ name = "first", type = "resource" }
local t = ImageSet{ name = "loop" }
t[1] = t
ResourceLibrary{ name = "x", CursorLibrary{ name = "c", Cursor{ name = "a", hotspot = "no" } } }
