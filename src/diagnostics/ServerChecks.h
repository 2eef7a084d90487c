#pragma once

// Section "Lokaler Server": a private hook server on a random port 48100–48900 with a token
// of its own, asked over real HTTP whether it keeps its gate: "/ping" open, no or a wrong
// token 401, browsers and foreign hosts 403, and an accepted hook reaching the handler with
// agent and task from the headers. A server that cannot start ends the run.
namespace ServerChecks {
void run();
}
