-- The text, date, digest and queue commands called by name through the host,
-- with answers worked out independently (python3's base64, hashlib, binascii
-- and email.utils), so that the declarations, the marshalling and the codecs
-- are checked together.
local w = plugin("WST")

-- base64: mode 1 adds the fill characters.
assert(w.Base64Encode("any carnal pleas", 1) == "YW55IGNhcm5hbCBwbGVhcw==")
assert(w.Base64Encode("any carnal pleas", 0) == "YW55IGNhcm5hbCBwbGVhcw")
assert(w.Base64Decode("YW55IGNhcm5hbCBwbGVhcw==") == "any carnal pleas")
assert(w.Base64Decode("YW55\r\nIGNh*cm5h") == "any carna", "characters outside the table are dropped")

-- quoted-printable: mode 0 goes through ISO-8859-1 (Mac Roman 0x8E is e acute, 0xE9 there).
assert(w.QpEncode("caf\x8E", 0) == "caf=E9")
assert(w.QpEncode("caf\x8E", 1) == "caf=8E")
assert(w.QpDecode("caf=E9", 0) == "caf\x8E")
assert(w.QpDecode("soft=\r\nbreak", 1) == "softbreak")

-- character sets round trip through the host's tables.
local mac = "Gr\x9F\xA7e"  -- u umlaut, sharp s
assert(w.IsoToMac(w.MacToIso(mac, 1), 1) == mac)
assert(w.MacToIso(mac, 1) == "Gr\xFC\xDFe")

-- URL and HTML coding.
local url = w.UrlEncode("a b&c", 0)
assert(w.UrlDecode(url, 0) == "a b&c", url)
assert(w.HtmlDecode(w.HtmlEncode("<a & b>", 0), 0) == "<a & b>")

-- uuencode of a string: every line ends with CR, and a line without it is refused.
assert(w.UuencodeString("Cat") == "#0V%T\r")
assert(w.UudecodeString("#0V%T\r") == "Cat")
assert(w.UudecodeString("#0V%T") == "")

-- digests: both command families, lower-case hexadecimal with format 1.
local ctx = w.Md5Open()
w.Md5Add(ctx, "The quick ")
w.Md5Add(ctx, "brown fox")
local hex, closed = w.Md5Close(ctx, 1)
assert(hex == "a2004f37730b9445670a738fa0fc9ee5", hex)
assert(closed == 0, "the context is released")
-- Algorithms 1 SHA-1, 2 MD2 (the standard's own test value), 5 MD5, 10 RIPEMD-160.
for _, c in ipairs({{1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                    {2, "da853b0d3f88d99b30283a69e6ded6bb"},
                    {5, "900150983cd24fb0d6963f7d28e17f72"},
                    {10, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"}}) do
  local d = w.DigestOpen(c[1])
  assert(d > 0, "algorithm " .. c[1])
  w.DigestAddBlob(d, "abc")
  local digest, ref = w.DigestClose(d, 1)
  assert(digest == c[2] and ref == 0, "algorithm " .. c[1])
end
assert(w.DigestOpen(3) == 0, "not an algorithm")
local sha = w.DigestOpen(1)
w.DigestAdd(sha, "abc")
assert(w.DigestClose(sha, 0) == "A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D")

-- RFC 822 dates: 2001-09-09 01:46:40 GMT is 3082844800 seconds since 1904,
-- which a longint holds as -1212122496.
local secs = -1212122496
assert(w.SecondsToRfc822(secs, 1) == "Sun, 9 Sep 2001 01:46:40 GMT")
assert(w.Rfc822ToSeconds("Sun, 9 Sep 2001 01:46:40 GMT", 0) == secs)
assert(w.Rfc822ToSeconds("Sun, 9 Sep 2001 03:46:40 +0200", 0) == secs)
assert(w.Rfc822ToSeconds("Sat, 8 Sep 2001 18:46:40 PDT", 0) == secs)
assert(w.Rfc822ToSeconds("no date here", 0) == 0)
local date, time = w.SecondsToDateTime(secs, {day = 0, month = 0, year = 0}, 0, 1)
assert(date.day == 9 and date.month == 9 and date.year == 2001 and time == 6400)
assert(w.DateTimeToSeconds(date, time, 0) == secs)

-- message queues are shared by the host's processes.
host.process("producer", function()
  for i = 1, 3 do w.QueuePut(42, "item " .. i) end
end)
host.sleep(1)
assert(w.QueueCount(42) == 3)
assert(w.QueueGet(42, 1) == "item 1", "peek leaves the text queued")
assert(w.QueueGet(42, 0) == "item 1" and w.QueueGet(42, 0) == "item 2")
w.QueueClear(42)
assert(w.QueueCount(42) == 0)
print("codec commands: ok")
