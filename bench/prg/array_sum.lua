-- Benchmark kernel: filling an array of 1 million elements and summing it.
local a = {}
for i = 1, 1000000 do a[i] = i end
local sum = 0
for i = 1, 1000000 do sum = sum + a[i] end
print(sum)
