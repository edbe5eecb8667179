-- Whether two PNG pictures have the same pixels: plughost run png_same.lua A B
-- Prints "same pictures" or fails naming how they differ (a picture kept
-- in the sources that has fallen behind the code that draws it, say).
local a, b = assert(arg[1], "usage: png_same.lua A B"), assert(arg[2], "usage: png_same.lua A B")
local diff, err = host.png_diff(a, b)
if diff == nil then error(err, 0) end
if diff == -1 then error(("%s and %s differ in size"):format(a, b), 0) end
if diff ~= 0 then error(("%d pixels of %s differ from %s"):format(diff, b, a), 0) end
print("same pictures")
