-- Starting and stopping loopback peers from the stream tests. Every peer runs
-- under `timeout`, so it ends by itself even when a test fails half-way.
local M = {}
M.dir = assert(arg[1], "the tests folder is the first argument")
M.tmp = os.getenv("TMPDIR") or "/tmp"
M.w = plugin("WST")

local started = {}
local serial = 0

local function slurp(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local s = f:read("a")
  f:close()
  return s
end
M.slurp = slurp

function M.spit(path, bytes)
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
end

function M.tempname(stem)
  serial = serial + 1
  return string.format("%s/wst_%d_%d_%s", M.tmp, math.floor(os.time()), serial, stem)
end

-- Waits up to `seconds` for f() to give a true value, letting the host's
-- other processes run meanwhile.
function M.eventually(seconds, f)
  local t0 = os.time()
  repeat
    local v = f()
    if v then return v end
    host.sleep(1)
  until os.time() - t0 > seconds
  return nil
end

-- Runs `command` in the background for at most `seconds`; returns its pid.
function M.spawn(command, seconds)
  local pidfile = M.tempname("pid")
  os.execute(string.format("timeout %d %s </dev/null >/dev/null 2>&1 & echo $! > %s", seconds or 60, command, pidfile))
  local pid = tonumber(slurp(pidfile))
  os.remove(pidfile)
  started[#started + 1] = pid
  return pid
end

-- Starts peers.py in a mode and returns the port it listens on and its pid.
function M.peer(mode, extra)
  local portfile = M.tempname("port")
  local pid = M.spawn(string.format("python3 %s/peers.py %s %s %s", M.dir, mode, portfile, extra or ""), 60)
  local port = M.eventually(15, function() return tonumber(slurp(portfile)) end)
  assert(port, "peer " .. mode .. " did not start")
  os.remove(portfile)
  return port, pid
end

function M.free_port()
  local p = io.popen("python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); print(s.getsockname()[1])'")
  local port = tonumber(p:read("l"))
  p:close()
  return port
end

function M.running(pid)
  return os.execute("kill -0 " .. pid .. " 2>/dev/null") == true
end

function M.stop(pid)
  os.execute("kill " .. pid .. " 2>/dev/null")
end

function M.stop_all()
  for _, pid in ipairs(started) do M.stop(pid) end
end

-- A failed check stops every peer and raises at once (the later steps use
-- the streams the failed one set up).
function M.check(cond, what)
  if not cond then
    M.stop_all()
    error(what, 2)
  end
end

-- Connects to a local port and waits for the stream to be established.
function M.connect(port)
  local id
  M.eventually(15, function()
    id = M.w.TcpOpen("127.0.0.1", M.i16(port), 0, 0, 0, 0, 0)
    if id ~= 0 and M.w.TcpWait(id, 8, 2) == 8 then return true end
    if id ~= 0 then M.w.TcpRelease(id, 0) end
    return false
  end)
  assert(id and M.w.TcpState(id, 0) == 8, "no connection to port " .. port)
  return id
end

function M.random_bytes(n)
  local f = assert(io.open("/dev/urandom", "rb"))
  local s = f:read(n)
  f:close()
  return s
end

M.localhost = 0x7F000001

-- Ports travel in 16-bit signed integers.
function M.i16(port) return port >= 32768 and port - 65536 or port end
function M.u16(port) return port < 0 and port + 65536 or port end

return M
