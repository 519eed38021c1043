// A host bridge for tests: records every call (class, method, signature, arguments) and answers
// from a table that the test fills. A method with no answer behaves as a host that has it
// (void methods succeed, typed ones answer with their default) unless it is marked missing, so
// a test can check both what the game asked and what it does when the host lacks a method.
//
//   auto& host = platform::test::RecordingHostBridge::install();
//   host.setAnswer("isRewardVideoLoaded", true);
//   ... code under test ...
//   EXPECT_EQ(host.callsTo("showRewardedVideo").size(), 1u);
//
// install() hands the bridge to platform::setHostBridge, which owns it for the rest of the
// process; the reference stays valid until another bridge is installed.
#pragma once

#include "platform/HostBridge.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::test {

class RecordingHostBridge : public platform::HostBridge
{
public:
    struct Call
    {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<platform::HostValue> args;
    };

    static RecordingHostBridge& install();

    std::optional<platform::HostValue> callStatic(const std::string& className, const std::string& methodName,
                                                  const std::string& signature,
                                                  const std::vector<platform::HostValue>& args) override;

    void setAnswer(const std::string& method, platform::HostValue value)
    {
        _answers[method] = std::move(value);
    }
    // Lookups of `method` fail from now on, as on a host that lacks it.
    void setMissing(const std::string& method) { _missing.insert(method); }

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<Call> callsTo(const std::string& method) const;
    // Method names in call order.
    std::vector<std::string> methodNames() const;
    void clear() { _calls.clear(); }

private:
    std::vector<Call> _calls;
    std::map<std::string, platform::HostValue> _answers;
    std::set<std::string> _missing;
};

// The text arguments of a call, in order (non-text arguments are skipped).
std::vector<std::string> textArguments(const RecordingHostBridge::Call& call);

} // namespace platform::test
