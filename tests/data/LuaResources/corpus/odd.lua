local s = "x" for i = 1, 8 do s = s .. s end
ResourceLibrary{ name = s, type = 1, ImageLibrary{ name = 0/0, Image{ name = 1e300 } } }
error(io)
