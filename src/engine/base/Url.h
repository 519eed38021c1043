// The pieces of web addresses that the HTTP client and its callers need: the scheme (compared
// without regard to case, as the scheme and the host are case-insensitive), the host, query
// encoding, and the check of a configured endpoint before a query is appended to it.
#pragma once

#include <string>
#include <string_view>

namespace engine::url {

// The scheme before "://" in lower case ("https"), or empty when there is none.
std::string schemeOf(std::string_view url);
// The host in lower case, without brackets, user information or port; empty when there is none.
std::string hostOf(std::string_view url);
// 127.0.0.1, ::1 or localhost (in any case).
bool isLoopbackHost(std::string_view host);

// Unreserved characters stay, every other byte becomes %XX: a value safe inside a query.
std::string encodeComponent(std::string_view value);

// Why `endpoint` cannot be the base of a query sent to a server, or nullptr when it can: it must
// be an https address, or plain http to this machine (a local test server), with nothing that
// could send the request elsewhere than it reads (user information, white space, control
// characters) or garble the query appended to it (a query or fragment of its own). The reasons
// never quote the endpoint, which may carry credentials.
const char* queryEndpointProblem(std::string_view endpoint);

} // namespace engine::url
