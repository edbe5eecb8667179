-- Painting of small grid areas, compared with golden PNGs.
-- arg[1]: folder of the golden pictures; arg[2]: folder for the snapshots.
-- With GW_UPDATE_GOLDEN=1 the snapshots replace the golden pictures.
local golden, out = arg[1], arg[2]
local grd = plugin("gridora")
local t = require("gwtest")
local check = t.check
local compare = t.golden(golden, out)

-- A picture of w x h: a coloured rectangle with a white oval inside.
local function picture(w, h, r, g, b)
  local body = string.pack(">I2I2I2", 0x0011, 0x02FF, 0x0C00) .. string.rep("\0", 24) ..
      string.pack(">I2I2I2I2", 0x001A, r, g, b) .. string.pack(">I2i2i2i2i2", 0x0031, 0, 0, h, w) ..
      string.pack(">I2I2I2I2", 0x001A, 0xFFFF, 0xFFFF, 0xFFFF) ..
      string.pack(">I2i2i2i2i2", 0x0051, h // 4, w // 4, h * 3 // 4, w * 3 // 4) .. string.pack(">I2", 0x00FF)
  return string.pack("<I2i2i2i2i2", 10 + #body, 0, 0, h, w) .. body
end

local scene = 0
local function grid(height, width)
  scene = scene + 1
  local win = host.window{title = "Scene", rect = {40, 40, 40 + height + 20, 40 + width + 20}}
  local g = win:area{kind = "grid", name = "G" .. scene, rect = {10, 10, 10 + height, 10 + width}}
  return win, g
end

local function arrays(prefix)
  local p = prefix
  host.array(p .. "Name", "string", {"Apple", "Pear", "Banana", "Cherry", "Date"}, 32)
  host.array(p .. "Price", "real", {1.5, 22.25, 0.5, 3, 10})
  host.array(p .. "Made", "date", {{day = 1, month = 2, year = 2024}, {day = 0, month = 0, year = 0},
                                    {day = 31, month = 12, year = 1999}, {day = 5, month = 6, year = 2020},
                                    {day = 9, month = 9, year = 2009}})
  host.array(p .. "Ok", "boolean", {true, false, true, false, true})
  return p .. "Name", p .. "Price", p .. "Made", p .. "Ok"
end

-- Classic look: justifications, formats, sort marks and the direction
-- indicator, the current row highlighted.
do
  local win, g = grid(120, 300)
  local n, p, d, b = arrays("c")
  check(grd.SetColumnArraysByName(g, 1, 4, n, p, d, b) == 0, "classic: arrays bound")
  grd.SetColumnHeaders(g, 1, 4, "Name", "Price", "Made", "Ok")
  grd.SetColumnFormat(g, 1, "", 2, 2, 0, 0)
  grd.SetColumnFormat(g, 2, "##0.00", 0, 3, 0, 0)
  grd.SetColumnFormat(g, 3, "7-", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 4, "Yes;No", 2, 0, 0, 0)
  grd.SetColumnWidths(g, 1, 4, 70, 60, 80, 40)
  grd.SetSortOptions(g, 0, 1, 0, "", 1, 1)
  win:update()
  grd.SetSortOrder(g, -2, 1)
  grd.SetCurrentRow(g, 2)
  win:update()
  compare(win, "classic")
  win:close()
end

-- Modern look with footers, colours and a hidden vertical bar's absence.
do
  local win, g = grid(110, 260)
  local n, p, d, b = arrays("m")
  grd.SetColumnArraysByName(g, 1, 3, n, p, b)
  grd.SetColumnHeaders(g, 1, 3, "Name", "Price", "Ok")
  grd.SetColumnFooters(g, 1, 3, "5 items", "37.25", "")
  grd.SetHeaderOptions(g, 0, 0, "", 1, 1)
  grd.SetColumnBackColors(g, 0, "", 0, "Light Yellow", 0, "Light Gray", 0)
  grd.SetColumnForeColors(g, 2, "", 0, "Dark Blue", 0, "Red", 0)
  grd.SetSortOptions(g, 0, 1, 0, "", 1, 1)
  win:update()
  grd.SetSortOrder(g, 1)
  win:update()
  compare(win, "modern_footers")
  win:close()
end

-- Dividers and a locked column, scrolled one column to the right; headers
-- hidden in a second area of the same window.
do
  local win, g = grid(100, 220)
  local n, p, d, b = arrays("l")
  grd.SetColumnArraysByName(g, 1, 4, n, p, d, b)
  grd.SetColumnWidths(g, 1, 4, 70, 70, 90, 60)
  grd.SetDividers(g, "Dotted", "", 0, "Gray", "Blue", 0)
  grd.SetLockedColumns(g, 1)
  win:update()
  grd.ScrollTo(g, 2, 3)
  win:update()
  compare(win, "dividers_locked")
  win:close()
end

do
  local win, g = grid(90, 200)
  local n, p, d, b = arrays("h")
  grd.SetColumnArraysByName(g, 1, 2, n, p)
  grd.SetHeaderOptions(g, 1, 0, "", 0, 0)
  grd.ScrollTo(g, -3, 0)
  win:update()
  compare(win, "hidden_headers")
  win:close()
end

-- Pictures in the four display modes: centred, scaled, proportional, and
-- natural size at the top-left.
do
  local win, g = grid(190, 320)
  local pics = {picture(20, 12, 0xDD00, 0x0800, 0x0600), picture(60, 40, 0, 0x6400, 0),
                picture(30, 60, 0, 0, 0xD400)}
  for i = 1, 4 do host.array("aPic" .. i, "picture", pics) end
  grd.SetColumnArraysByName(g, 1, 4, "aPic1", "aPic2", "aPic3", "aPic4")
  -- Row height from the pictures, limited by the tallest picture.
  for i = 1, 4 do grd.SetColumnFormat(g, i, tostring(i % 4), 0, 0, 0, 1) end
  grd.SetCurrentRow(g, 0)
  grd.SetColumnHeaders(g, 1, 4, "Centred", "Scaled", "Fit", "Natural")
  grd.SetLinesAndPadding(g, 0, -1, 0, 4, 0, -1)
  grd.SetColumnWidths(g, 1, 4, 70, 70, 70, 70)
  win:update()
  compare(win, "pictures")
  win:close()
end

-- A scroll repaints only what it exposes; the result must equal a full
-- repaint of the same state, dividers included.
do
  local win, g = grid(100, 240)
  local names, prices, made = {}, {}, {}
  for i = 1, 40 do
    names[i] = "Row " .. i
    prices[i] = i * 1.25
    made[i] = {day = i % 28 + 1, month = i % 12 + 1, year = 2000 + i}
  end
  host.array("sName", "string", names, 16)
  host.array("sPrice", "real", prices)
  host.array("sMade", "date", made)
  host.array("sName2", "string", names, 16)
  grd.SetColumnArraysByName(g, 1, 4, "sName", "sPrice", "sMade", "sName2")
  grd.SetColumnWidths(g, 1, 4, 60, 60, 90, 80)
  grd.SetDividers(g, "Gray", "", 0, "Dashed", "", 0)
  grd.SetLockedColumns(g, 1)
  grd.SetCurrentRow(g, 4)
  win:update()
  grd.ScrollTo(g, 4, 0)
  grd.ScrollTo(g, 7, 3)
  grd.ScrollTo(g, 6, 2)
  local partial = out .. "/scroll_partial.png"
  win:snapshot(partial)
  win:update()
  local full = out .. "/scroll_full.png"
  win:snapshot(full)
  check(host.png_diff(partial, full) == 0, "a partial repaint after scrolling equals a full repaint")
  local row, column = grd.GetScrollPosition(g)
  check(row == 6 and column == 2, "scroll position " .. row .. ", " .. column)
  win:close()
end

-- Value formats: a time format ending in "-" blanks 0, a date format with
-- "-" blanks the null date, a boolean format without ";" shows True and
-- False, a string fills its placeholders from the right, texts wrap on two
-- lines, and pop-up columns show their arrow.
do
  local win, g = grid(120, 460)
  host.array("fTime", "longint", {0, 45030, 0})
  host.array("fTime2", "longint", {0, 3600, 0})
  host.array("fDate", "date", {{day = 0, month = 0, year = 0}, {day = 24, month = 9, year = 1958},
                               {day = 0, month = 0, year = 0}})
  host.array("fBool", "boolean", {true, false, true})
  host.array("fCode", "string", {"1234", "5551234567", ""}, 16)
  host.array("fText", "text", {"A text long enough to wrap onto a second line", "", "short"})
  host.array("fChoice", "longint", {1, 2, 3})
  grd.SetColumnArraysByName(g, 1, 7, "fTime", "fTime2", "fDate", "fBool", "fCode", "fText", "fChoice")
  grd.SetColumnFormat(g, 1, "&/2-", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 2, "&/2", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 3, "7-", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 4, "on", 0, 0, 0, 0)
  grd.SetColumnFormat(g, 5, "(###) ###-####", 0, 0, 0, 0)
  grd.SetColumnWidths(g, 1, 7, 45, 45, 75, 40, 95, 70, 60)
  grd.SetLinesAndPadding(g, 0, -1, 2, -1, 0, -1)
  grd.SetCellEnterability(g, 7, 2, host.ref("fChoice"), 0)
  grd.SetCellEnterability(g, 4, 2, host.ref("fChoice"), 0)
  grd.SetCurrentRow(g, 0)
  win:update()
  compare(win, "formats")
  win:close()
end

-- Bad input draws what it can and never fails: empty texts, garbage and
-- empty pictures, a format longer than 81 characters, empty arrays, an area
-- too small for one row, a sort order naming missing columns.
do
  local win, g = grid(100, 300)
  host.array("bText", "text", {"", "short", string.rep("long text ", 40), "four"})
  -- A 2 x 2 image of 32-bit pixels whose rows of 4 bytes are too short for
  -- their pixels, ending with the picture: playback must not read past it.
  local shortRows = string.pack(">I2I2I2I4I2i2i2i2i2", 0x0011, 0x02FF, 0x009A, 0xFF, 0x8004, 0, 0, 2, 2) ..
      string.pack(">I2I2I4I4I4I2I2I2I2I4I4I4", 0, 2, 0, 0x480000, 0x480000, 16, 32, 3, 8, 0, 0, 0) ..
      string.pack(">i2i2i2i2i2i2i2i2I2", 0, 0, 2, 2, 0, 0, 2, 2, 0) .. string.rep("\0\255\0\0", 2) ..
      string.pack(">I2", 0x00FF)
  shortRows = string.pack("<I2i2i2i2i2", 10 + #shortRows, 0, 0, 2, 2) .. shortRows
  host.array("bPic", "picture", {shortRows, "garbage bytes that are no picture", "", string.rep("\255", 9)})
  host.array("bNum", "longint", {0, 1, 2, 3})
  grd.SetColumnArraysByName(g, 1, 3, "bText", "bPic", "bNum")
  grd.SetColumnFormat(g, 3, string.rep("#", 120), 0, 0, 0, 0)
  grd.SetSortOrder(g, 7, 2)
  grd.SetLinesAndPadding(g, 0, -1, 3, -1, 0, -1)
  win:update()
  grd.SetSortOrder(g, 1)
  grd.ScrollTo(g, 3, 3)
  win:update()
  check(grd.GetCurrentRow(g) >= 0, "bad input: the area still answers")
  local e = win:area{kind = "grid", name = "Empty", rect = {0, 0, 2, 2}}
  host.array("bEmpty", "real", {})
  check(grd.SetColumnArraysByName(e, 1, 1, "bEmpty") == 0, "an empty array binds")
  win:update()
  compare(win, "bad_input")
  win:close()
end

t.done("paint")
