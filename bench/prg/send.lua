-- Benchmark kernel: 10 million method calls of a method that increments a field.
local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({n = 0}, Counter) end
function Counter:bump() self.n = self.n + 1 return self end
local o = Counter.new()
for i = 1, 10000000 do o:bump() end
print(o.n)
