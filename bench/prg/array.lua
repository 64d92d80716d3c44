-- Benchmark kernel: building an array of 2 million elements, then summing it.
local a = {}
for i = 1, 2000000 do a[i] = i end
local sum = 0
for i = 1, #a do sum = sum + a[i] end
print(sum)
