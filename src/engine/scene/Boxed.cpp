/*
 * Builds the boxes, handing each new one to createAutoreleased; a looked-up text points into the
 * dictionary's own map and lives no longer than it.
 */
#include "engine/scene/Boxed.h"

namespace engine {

Bool* Bool::create(bool value)
{
    return createAutoreleased(new Bool(value));
}

Integer* Integer::create(int value)
{
    return createAutoreleased(new Integer(value));
}

Dictionary* Dictionary::create()
{
    return createAutoreleased(new Dictionary());
}

const std::string* Dictionary::objectForKey(const std::string& key) const
{
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

} // namespace engine
