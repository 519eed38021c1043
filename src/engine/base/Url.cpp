/*
 * Cuts web addresses into scheme, host and port, percent-encodes query values and vets a
 * configured endpoint. The text is scanned in place through string views: the authority is cut out
 * first, then split into host and port, and both the host lookup and the endpoint check build on
 * those two steps. No state is kept between calls, and failure shows as an empty result or, for
 * the endpoint check, as a reason.
 */
#include "engine/base/Url.h"

#include <cctype>

namespace engine::url {

namespace {

std::string lowerCase(std::string_view text)
{
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    std::string lowered(text);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

// The part between "://" and the first of "/?#", or npos-free empty view when there is none.
std::string_view authorityOf(std::string_view url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return {};
    }
    const size_t start = schemeEnd + 3;
    const size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Both views point into the text that was split, so they are valid only while that text lives.
struct HostAndPort
{
    std::string_view host;
    std::string_view port;
    bool wellFormed = true;
};

// For "me@[::1]:8080" the host is "::1" and the port "8080".
HostAndPort splitAuthority(std::string_view authority)
{
    HostAndPort out;
    // The last '@' ends the user information, so an earlier one stays part of what is dropped.
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // An IPv6 host contains colons itself, so its brackets, not the first colon, mark where it
    // ends.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            out.wellFormed = false;
            return out;
        }
        out.host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                out.wellFormed = false;
            }
            out.port = rest.substr(1);
        }
        return out;
    }
    // Without a colon the count is npos, and substr takes the whole authority as the host.
    const size_t colon = authority.find(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
        out.port = authority.substr(colon + 1);
    }
    return out;
}

} // namespace

std::string schemeOf(std::string_view url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        return {};
    }
    const std::string_view scheme = url.substr(0, schemeEnd);
    for (const char c : scheme) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return lowerCase(scheme);
}

std::string hostOf(std::string_view url)
{
    const HostAndPort parts = splitAuthority(authorityOf(url));
    return parts.wellFormed ? lowerCase(parts.host) : std::string();
}

// The host is expected without brackets, as splitAuthority leaves it.
bool isLoopbackHost(std::string_view host)
{
    const std::string lowered = lowerCase(host);
    return lowered == "127.0.0.1" || lowered == "::1" || lowered == "localhost";
}

std::string encodeComponent(std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(c);
        } else {
            // The high half of the byte comes first: a space, 0x20, becomes "%20". Multi-byte
            // UTF-8 characters are encoded byte by byte.
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

// The reasons are string literals, so the caller never frees them.
const char* queryEndpointProblem(std::string_view endpoint)
{
    for (const char c : endpoint) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return "it contains white space or control characters";
        }
    }
    const std::string scheme = schemeOf(endpoint);
    if (scheme.empty()) {
        return "it is not an absolute http(s) address";
    }
    if (scheme != "https" && scheme != "http") {
        return "only https addresses are accepted";
    }
    const std::string_view authority = authorityOf(endpoint);
    // Must look at the raw authority, because splitAuthority drops the user information.
    if (authority.find('@') != std::string_view::npos) {
        return "it carries user information before the host";
    }
    if (endpoint.find_first_of("?#") != std::string_view::npos) {
        return "it already carries a query or a fragment";
    }
    const HostAndPort parts = splitAuthority(authority);
    if (!parts.wellFormed) {
        return "its host is malformed";
    }
    if (parts.host.empty()) {
        return "it has no host";
    }
    for (const char c : parts.port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return "its port is not a number";
        }
    }
    // Plain http passed the scheme check above and is decided here, once the host is known.
    if (scheme == "http" && !isLoopbackHost(parts.host)) {
        return "plain http is accepted only for a loopback host";
    }
    return nullptr;
}

} // namespace engine::url
