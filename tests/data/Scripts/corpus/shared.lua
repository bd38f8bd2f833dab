local t = {} for i = 1, 32 do t[i] = i end
for level = 1, 4 do local u = {} for i = 1, 32 do u[i] = t end t = u end
ak.print(pcall(ak.echo, t))
ak.print(pcall(ak.nosuch, { t, { x = t } }))
ak.echo(t)
