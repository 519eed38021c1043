// A host method's signature in JNI form ("(Ljava/lang/String;F)V"), reduced to the types the
// bridge can carry: boolean, int, long, float and String parameters, and those or void as the
// result. Every bridge parses the signature it is given so that a mistyped signature or a
// wrong argument fails the lookup the same way on every host, before anything is called.
#pragma once

#include "platform/HostBridge.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

enum class HostType
{
    Void,
    Boolean,
    Int,
    Long,
    Float,
    String,
};

class HostSignature
{
public:
    // nullopt when the text is not a signature, or names a type the bridge cannot carry
    // (arrays, other objects, byte, char, short, double).
    [[nodiscard]] static std::optional<HostSignature> parse(std::string_view signature);

    const std::vector<HostType>& getParameters() const { return _parameters; }
    HostType getResult() const { return _result; }

    // The arguments as the exact types of the parameters, or nullopt when their number or a
    // type does not match. The only conversion is an int passed for a long.
    [[nodiscard]] std::optional<std::vector<HostValue>> coerce(const std::vector<HostValue>& args) const;

private:
    std::vector<HostType> _parameters;
    HostType _result = HostType::Void;
};

// The type a value carries; Void for monostate.
HostType hostTypeOf(const HostValue& value);

} // namespace platform
