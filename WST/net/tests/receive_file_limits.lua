-- TcpReceiveFile into files that do not take every byte: the command fails
-- (-1) instead of reporting a complete file. Run with a file size limit of
-- arg[2] bytes on the process and the size-limit signal ignored, so writes
-- past the limit fail with EFBIG (see WST/CMakeLists.txt).
-- usage: plughost run receive_file_limits.lua TESTS_FOLDER LIMIT_BYTES
local P = dofile(arg[1] .. "/peers.lua")
local w = P.w
local check = P.check
local limit = assert(tonumber(arg[2]), "the file size limit is the second argument")
local sent = 1048576

-- A peer that sends `sent` bytes and closes; returns our stream to it.
local function sender()
  local port = P.free_port()
  P.spawn(string.format("socat -u OPEN:/dev/zero,readbytes=%d TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr", sent, port), 60)
  return P.connect(port)
end

local function size(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local n = f:seek("end")
  f:close()
  return n
end

-- The size limit: the file stops growing at the limit and the command fails.
do
  local id = sender()
  local target = P.tempname("limited")
  check(w.TcpReceiveFile(id, target, 0, 0, 20) == -1, "a write past the size limit fails the receive")
  check(size(target) <= limit, "no more than the limit on disk: " .. tostring(size(target)))
  check(w.TcpState(id, 0) == -1, "the stream was released as after a complete receive")
  os.remove(target)
end

-- A device that is always full: every write fails.
do
  local id = sender()
  check(w.TcpReceiveFile(id, "/dev/full", 0, 0, 20) == -1, "a full disk fails the receive")
end

-- A read-only target fails and keeps its bytes. Where permission bits do not
-- bind (a privileged user), a file of the kernel's that no one may write
-- stands in.
do
  local target = P.tempname("readonly")
  P.spit(target, "keep")
  os.execute("chmod 444 " .. target)
  local probe = io.open(target, "r+")
  if probe then
    probe:close()
    os.remove(target)
    target = "/sys/kernel/notes"
  end
  local before = P.slurp(target)
  local id = sender()
  check(w.TcpReceiveFile(id, target, 0, 1, 20) == -1, "a read-only target fails the receive")
  check(P.slurp(target) == before, "the read-only target is unchanged")
  w.TcpRelease(id, 0)
  if target ~= "/sys/kernel/notes" then os.remove(target) end
end

P.stop_all()
print("receive file limits test passed")
