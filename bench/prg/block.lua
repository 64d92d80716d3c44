-- Benchmark kernel: calling a closure with one parameter 20 million times.
local f = function(x) return x + 1 end
local n = 0
for i = 1, 20000000 do n = f(n) end
print(n)
