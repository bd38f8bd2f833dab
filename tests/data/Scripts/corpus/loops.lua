local s = 'x'
for i = 1, 20 do
    s = s .. s
end
while true do
    pcall(ak.print, s)
    pcall(function() while true do end end)
end
