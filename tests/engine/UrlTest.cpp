/*
 * Checks the URL helpers: reading scheme and host, percent-encoding a component, and judging a
 * query endpoint.
 */
#include "engine/base/Url.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(Url, SchemeAndHostAreReadWithoutRegardToCase)
{
    struct Case
    {
        const char* url;
        const char* scheme;
        const char* host;
    };
    // User info, port and IPv6 brackets are not part of the host. Without "://" both parts are
    // empty, while an invalid scheme still leaves the host readable.
    const Case cases[] = {
        {"https://example.com/a", "https", "example.com"},
        {"HTTPS://Example.COM:8443/a?b=c", "https", "example.com"},
        {"hTTp://user:pw@127.0.0.1:80/", "http", "127.0.0.1"},
        {"http://[::1]:9000/x", "http", "::1"},
        {"example.com/a", "", ""},
        {"://example.com", "", "example.com"},
        {"ht tp://example.com", "", "example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(url::schemeOf(c.url), c.scheme);
        EXPECT_EQ(url::hostOf(c.url), c.host);
    }
    EXPECT_TRUE(url::isLoopbackHost("LocalHost"));
    EXPECT_FALSE(url::isLoopbackHost("127.0.0.2"));
}

TEST(Url, ComponentsKeepOnlyUnreservedCharacters)
{
    EXPECT_EQ(url::encodeComponent("aZ09-_.~"), "aZ09-_.~");
    // Encoding goes byte by byte, so the lone byte 0xE9 becomes %E9, with upper-case digits.
    EXPECT_EQ(url::encodeComponent("a b&c=d/\xE9"), "a%20b%26c%3Dd%2F%E9");
    EXPECT_EQ(url::encodeComponent(""), "");
}

TEST(Url, AQueryEndpointIsHttpsOrLoopbackHttpWithNothingThatRedirectsIt)
{
    // Null means the endpoint is acceptable; otherwise the result is a problem. Plain http passes
    // for a loopback host.
    EXPECT_EQ(url::queryEndpointProblem("HTTPS://Clicks.Example.com:8443/v1/addsthget"), nullptr);
    EXPECT_EQ(url::queryEndpointProblem("Http://LOCALHOST/addsthget"), nullptr);
    EXPECT_NE(url::queryEndpointProblem("HTTP://clicks.example.com/addsthget"), nullptr);
    EXPECT_NE(url::queryEndpointProblem("https://clicks.example.com/addsthget#x"), nullptr);
    EXPECT_NE(url::queryEndpointProblem("https://[::1/addsthget"), nullptr);
}
