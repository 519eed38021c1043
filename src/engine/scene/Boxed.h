// Reference-counted boxes for the objects that notifications carry.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace engine {

class Bool : public Ref
{
public:
    [[nodiscard]] static Bool* create(bool value);
    bool getValue() const { return _value; }

private:
    explicit Bool(bool value) : _value(value) {}
    bool _value;
};

class Integer : public Ref
{
public:
    [[nodiscard]] static Integer* create(int value);
    int getValue() const { return _value; }

private:
    explicit Integer(int value) : _value(value) {}
    int _value;
};

// A dictionary of texts (the analytics events).
class Dictionary : public Ref
{
public:
    [[nodiscard]] static Dictionary* create();
    void setObject(const std::string& key, const std::string& value) { _values[key] = value; }
    // The text under `key`, or nullptr when absent.
    const std::string* objectForKey(const std::string& key) const;
    const std::map<std::string, std::string>& values() const { return _values; }

private:
    Dictionary() = default;
    std::map<std::string, std::string> _values;
};

} // namespace engine
