// The bridge to the host application: a call to a static method of a host class, looked up by
// class name, method name and signature (JNI form, e.g. "(Ljava/lang/String;F)V"), with
// arguments and a typed result.
//
// Three bridges exist: "no host" (every lookup fails; the default, and what tests start with),
// the desktop stand-in, and JNI. A failed lookup or call is never an error for the caller: the
// typed helpers return the caller's default, as a missing host method must leave the game on
// its defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// monostate is the result of a void method that was found and called.
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string>;

class HostBridge
{
public:
    virtual ~HostBridge() = default;
    // nullopt when the class or method cannot be found or the call failed.
    [[nodiscard]] virtual std::optional<HostValue> callStatic(const std::string& className,
                                                              const std::string& methodName,
                                                              const std::string& signature,
                                                              const std::vector<HostValue>& args) = 0;
};

// Every lookup fails.
class NoHostBridge : public HostBridge
{
public:
    [[nodiscard]] std::optional<HostValue> callStatic(const std::string&, const std::string&,
                                                      const std::string&,
                                                      const std::vector<HostValue>&) override
    {
        return std::nullopt;
    }
};

// The bridge in use; NoHostBridge until another is installed.
HostBridge& hostBridge();
void setHostBridge(std::unique_ptr<HostBridge> bridge);

// The host's activity class, whose static methods the game calls (JNI class path).
extern const char* const kHostActivityClass;

// Calls on kHostActivityClass. callHostVoid returns whether the method was found and called;
// notifyHost is callHostVoid for the calls whose failure changes nothing for the game (a host
// without the method leaves it on its defaults).
[[nodiscard]] bool callHostVoid(const char* method, const char* signature,
                                const std::vector<HostValue>& args = {});
void notifyHost(const char* method, const char* signature, const std::vector<HostValue>& args = {});
bool callHostBool(const char* method, bool defaultValue = false);
float callHostFloat(const char* method, float defaultValue = 1.0f);

} // namespace platform
