// The configuration server the game runs in-process: the build's server
// folder and assets/server on 127.0.0.1, on its own thread.
#pragma once
#include <memory>

#include "tools/adconfig/ConfigServer.h"

namespace app {

struct Options;

// Starts the server unless the options turn it off; a port in use is logged
// and the game goes on without it (the fetches then fail as without a server).
std::unique_ptr<adconfig::ConfigServer> StartConfigServer(const Options& o);

}  // namespace app
