-- wrk: POSTs a 2 KB hook body with the token, asking for a new connection per request.
-- The token comes from the file named in NUBRIK_BENCH_TOKEN_FILE, never from a command line.
local file = assert(io.open(os.getenv("NUBRIK_BENCH_TOKEN_FILE"), "r"))
local token = file:read("*l")
file:close()
local prefix = '{"hook_event_name":"PreToolUse","session_id":"bench","tool_name":"Bash","tool_input":{"command":"'
wrk.method = "POST"
wrk.body = prefix .. string.rep("x", 2048 - #prefix - 4) .. '"}}'
wrk.headers["Host"] = "127.0.0.1"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Nubrik-Token"] = token
wrk.headers["X-Nubrik-Agent"] = "claude"
wrk.headers["Connection"] = "close"
