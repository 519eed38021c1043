/*
 * Gives the HTTP client the function that makes its libcurl connections.
 */
#include "engine/backends/Backends.h"

#include "engine/backends/CurlConnection.h"
#include "engine/net/HttpClient.h"

namespace engine {

void installBackends()
{
    HttpClient::setConnectionMaker(&CurlConnection::open);
}

} // namespace engine
