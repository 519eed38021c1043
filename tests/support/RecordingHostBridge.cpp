/*
 * Stands in for the host during a test. callStatic logs each call and then takes its result from
 * the missing set, the answer table or a default read from the signature, in that order. install()
 * gives the bridge away while the test keeps a reference to the same object, and the query
 * functions return copies that outlive a later clear().
 */
#include "support/RecordingHostBridge.h"

#include <memory>

namespace platform::test {

namespace {

// The default answer of a method by the result type its signature names.
platform::HostValue defaultAnswer(const std::string& signature)
{
    // The result type follows the last ')': "(I)Z" gives "Z". A signature without one counts as
    // void.
    const size_t close = signature.rfind(')');
    const std::string result = close == std::string::npos ? "V" : signature.substr(close + 1);
    if (result == "Z") {
        return false;
    }
    if (result == "I") {
        return int32_t{0};
    }
    if (result == "J") {
        return int64_t{0};
    }
    if (result == "F") {
        return 0.0f;
    }
    if (result == "Ljava/lang/String;") {
        return std::string();
    }
    // Void and every type not listed above share this empty value.
    return std::monostate{};
}

} // namespace

RecordingHostBridge& RecordingHostBridge::install()
{
    auto bridge = std::make_unique<RecordingHostBridge>();
    // Taken before the move, which leaves `bridge` null.
    RecordingHostBridge& installed = *bridge;
    platform::setHostBridge(std::move(bridge));
    return installed;
}

std::optional<platform::HostValue>
RecordingHostBridge::callStatic(const std::string& className, const std::string& methodName,
                                const std::string& signature, const std::vector<platform::HostValue>& args)
{
    // Logged before the missing check, so a failed lookup shows up too.
    _calls.push_back({className, methodName, signature, args});
    // Missing wins over a set answer, and both go by method name alone.
    if (_missing.count(methodName) != 0) {
        return std::nullopt;
    }
    const auto answer = _answers.find(methodName);
    if (answer != _answers.end()) {
        return answer->second;
    }
    return defaultAnswer(signature);
}

std::vector<RecordingHostBridge::Call> RecordingHostBridge::callsTo(const std::string& method) const
{
    std::vector<Call> found;
    for (const Call& call : _calls) {
        if (call.method == method) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<std::string> RecordingHostBridge::methodNames() const
{
    std::vector<std::string> names;
    names.reserve(_calls.size());
    for (const Call& call : _calls) {
        names.push_back(call.method);
    }
    return names;
}

std::vector<std::string> textArguments(const RecordingHostBridge::Call& call)
{
    std::vector<std::string> texts;
    for (const platform::HostValue& value : call.args) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            texts.push_back(*text);
        }
    }
    return texts;
}

} // namespace platform::test
