/*
 * Makes HttpClient open its connections through CurlConnection.
 */
#include "engine/Backends.h"

#include "engine/CurlConnection.h"
#include "engine/HttpClient.h"

namespace engine {

void installBackends()
{
    HttpClient::setConnectionMaker(&CurlConnection::open);
}

} // namespace engine
