// How host calls read in the log: `submitScore(120)`, `shareFB("I scored 120")`. The desktop
// stand-in logs every call this way and the other bridges use it for their warnings, so a call
// looks the same whichever host is behind it.
#pragma once

#include "platform/HostBridge.h"

#include <string>
#include <vector>

namespace platform {

// Strings quoted (inner quotes and backslashes escaped), floats with up to six significant
// digits, booleans as true/false, a void result as "void".
std::string formatHostValue(const HostValue& value);
std::string formatHostCall(const std::string& method, const std::vector<HostValue>& args);

} // namespace platform
