-- Benchmark kernel: building a string by 60,000 concatenations.
local s = ""
for i = 1, 60000 do s = s .. "x" end
print(#s)
