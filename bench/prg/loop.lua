-- Benchmark kernel: a numeric for loop summing 50 million integers.
local sum = 0
for i = 1, 50000000 do sum = sum + i end
print(sum)
