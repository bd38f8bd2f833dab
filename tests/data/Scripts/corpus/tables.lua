local t = ak.echo({ 1, 'two', { x = true, y = { 3, 4 } }, {} })
ak.print(#t, t[2], tostring(t[3].x), #t[3].y)
local loop = {}
loop[1] = loop
ak.print(tostring(ak.echo(loop)))
local deep = {}
local at = deep
for i = 1, 300 do
    at[1] = {}
    at = at[1]
end
ak.print(tostring(ak.echo(deep)))
ak.print(tostring(ak.echo({ [1] = 1, [3] = 3 })), tostring(ak.echo({ a = 1, 2 })))
ak.print(tostring(ak.echo(nil)), tostring(ak.echo(ak.print)))
