-- Picture, blob, file, timer and process commands through the host.
local P = dofile(arg[1] .. "/peers.lua")
local w = P.w

local function bytes(...) return string.char(...) end
local jpeg = bytes(0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9)

-- Text and blob conversions.
assert(w.Rot13Text(0, "Hello, World") == "Uryyb, Jbeyq")
assert(w.Rot13Blob(0, "abz{NMZ}") == "nom{AZM}")
local r, blob = w.BlobReplace("one two two", 4, "two", "three")
assert(r == 9 and blob == "one three two", "replace from offset")
r, blob = w.BlobReplace("abc", 10, "b", "x")
assert(r < 0 and blob == "abc", "offset past the end")
r, blob = w.BlobReplace("abc", 0, "zz", "x")
assert(r < 0 and blob == "abc", "nothing found")

-- Timers count milliseconds.
assert(w.TimerElapsed(0) == 0)
local start = w.TimerNow()
host.sleep(6)
local elapsed = w.TimerElapsed(start)
assert(elapsed >= 50 and elapsed < 5000, "elapsed " .. elapsed)
local stopped, cleared = w.TimerStop(start)
assert(stopped >= elapsed and cleared == 0)

-- Picture facts through the command.
local gif = "GIF87a" .. bytes(20, 0, 10, 0) .. string.rep("\0", 20)
local size, top, left, bottom, right, kind = w.PictureInfo(gif, 0, 0, 0, 0, 0)
assert(size == #gif and kind == 1 and bottom == 10 and right == 20 and top == 0 and left == 0)
size, top, left, bottom, right, kind = w.PictureInfo("xx" .. jpeg, 0, 0, 0, 0, 0)
assert(size == #jpeg and kind == 3 and bottom == 480 and right == 640)

-- Files: pictures and blobs in and out.
local path = P.tempname("pic")
assert(w.PictureToFile("junk" .. jpeg .. "junk", path, 0, 0) == 0)
assert(P.slurp(path) == jpeg, "the JPEG alone, ending with FF D9")
assert(w.FileToPicture(path, 0, 0) == jpeg, "a JPEG file keeps its first bytes")
assert(w.PictureToFile("PICTDATA", path, 0, 0) == 0)
assert(#P.slurp(path) == 512 + 8, "a platform picture gets the 512-byte header")
assert(w.FileToPicture(path, 0, 0) == "PICTDATA", "and loses it again")
assert(w.PictureToFile("0123456789", path, 2, 5) == 0 and P.slurp(path) == "234", "range from..to-1")
assert(w.FileToBlob(path, 0, 1) == "23", "from..to inclusive")
assert(w.FileToBlob(path, 1, 99) == "34", "to beyond the end")
assert(w.FileToBlob(path, 50, 60) == "", "from beyond the end")
assert(w.FileToBlob(P.tempname("missing"), 0, 0) == "", "missing file")
P.spit(path, string.rep("a", 100))
assert(w.BlobToFile("XYZ", path, 0, 0, 10) == 0)
local after = P.slurp(path)
assert(#after == 100 and after:sub(1, 10) == string.rep("a", 10) and after:sub(11, 13) == "XYZ"
       and after:sub(14) == string.rep("a", 87), "written in place, the rest unchanged")
assert(w.BlobToFile("0123456789", path, 3, 4, 0) == 0 and P.slurp(path):sub(1, 2) == "34")
assert(w.BlobToFile("abc", path, 99, 0, 0) == 0 and P.slurp(path):sub(1, 1) == "c", "from past the end: last byte")
assert(w.PictureToFile("x", "/nonexistent/dir/f", 0, 0) == 3 or w.PictureToFile("x", "/nonexistent/dir/f", 0, 0) == 2)
assert(w.FileCanOpen(path) ~= 0 and w.FileCanOpen(P.tempname("missing")) == 0)
os.remove(path)

-- Hand-over of blobs and pictures.
local pic, left_behind = w.BlobToPicture("data", 0)
assert(pic == "data" and left_behind == "", "the handle changes kind")
pic, left_behind = w.PictureToBlob("data", 1)
assert(pic == "data" and left_behind == "data", "option 1 copies")

-- Image maps.
assert(w.ImageMapHit("15,15 \rrect a 10,10 20,20\rdefault b", 0) == "a")
assert(w.ImageMapHit("25,25 \rrect a 10,10 20,20\rdefault b", 0) == "b")

-- GIF through the commands.
local g = w.PictureToGif(gif, 0, 4, 3, 0, 0)
assert(g:sub(1, 6) == "GIF87a" and g:byte(7) == 4 and g:byte(9) == 3, "a 4 x 3 GIF")
local back = w.GifToPicture(g)
assert(#back > 0, "decoded into a picture")
assert(w.GifToPicture("GIF89a" .. string.rep("\0", 4)) == "", "bad GIF: no picture")

-- Priority classes map onto the scheduling priority.
assert(w.ProcessPrioritySet(12345) == 87, "unknown class")
assert(w.ProcessPrioritySet(0x4000) == 0 and w.ProcessPriorityGet() == 0x4000, "below normal")
local back_to_normal = w.ProcessPrioritySet(0x20)
assert(back_to_normal == 0 or back_to_normal == 5)
print("utilities test passed")
