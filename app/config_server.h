// The configuration server the game runs in-process: the build's server
// folder and assets/server on 127.0.0.1, on its own thread.
#pragma once
#include <memory>

#include "tools/adconfig/ConfigServer.h"

namespace app {

struct Options;

// Starts the server unless the options turn it off; a port in use is logged
// and the game goes on without it (the fetches then fail as without a server).
// With --config-port the server listens there (0: a free port), and every
// request to its usual origin (http://127.0.0.1 or localhost at the build's
// port) is sent there instead, as an emulator's host alias would: the
// documents, the probe, icons and house-ad files. With --no-config-server
// and --config-port N they go to whatever serves N (adconfig serve --port N).
std::unique_ptr<adconfig::ConfigServer> StartConfigServer(const Options& o);

// Sends the requests to the server's usual origin to 127.0.0.1:port.
void FollowConfigServer(int port);

}  // namespace app
