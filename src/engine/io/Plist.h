// Apple XML property lists (version 1.0): dict, array, string, integer, real, true, false,
// nested to any depth; read with tinyxml2. Compatible both ways with Python's plistlib.
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace engine::plist {

// The root object of the document, or a none value when the text is not a property list.
Value parse(const std::string& xml);
// The document text for a root object (usually a map).
// Equal content always gives the same bytes: keys are sorted, numbers have one shortest form.
std::string serialize(const Value& root);
std::string serialize(const ValueMap& root);

} // namespace engine::plist
