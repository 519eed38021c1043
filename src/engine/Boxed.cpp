/*
 * Creates autoreleased boxes for plain values and looks up strings in a dictionary.
 */
#include "engine/Boxed.h"

namespace engine {

Bool* Bool::create(bool value)
{
    auto* box = new Bool(value);
    box->autorelease();
    return box;
}

Integer* Integer::create(int value)
{
    auto* box = new Integer(value);
    box->autorelease();
    return box;
}

Dictionary* Dictionary::create()
{
    auto* box = new Dictionary();
    box->autorelease();
    return box;
}

// Points at the dictionary's own string, or is null for an absent key; don't use it after that
// entry goes.
const std::string* Dictionary::objectForKey(const std::string& key) const
{
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

} // namespace engine
