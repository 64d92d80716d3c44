-- Benchmark kernel: building a string by 100,000 concatenations.
local s = ""
for i = 1, 100000 do s = s .. "x" end
print(#s)
