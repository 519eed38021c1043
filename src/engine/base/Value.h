// A dynamically typed value as property lists carry it: none, boolean, integer, real, string,
// array or dictionary. Reading converts, so a missing key (a none value) reads as 0, 0.0, false
// or the empty string.
//
// A value owns its contents; copies are deep, moves only hand over pointers, so passing maps
// around by move stays cheap. Reads never fail: a text reads as the number it starts with
// ("12" -> 12), a real reads as an integer truncated toward zero and clamped to the range of
// the result, a boolean reads as 1 or 0.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Sorted by key, so written files are stable from one save to the next.
// Transparent, so that a key given as a literal is looked up without building a string.
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value
{
public:
    enum class Type
    {
        None,
        Boolean,
        Integer,
        Real,
        String,
        Vector,
        Map,
    };

    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(int64_t v);
    // Kept as the double nearest to the float's shortest decimal text (0.1f as 0.1): asFloat()
    // gives the same float back and files show "0.1" rather than "0.10000000149011612".
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::None; }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    // Empty when the value is not of that type.
    const ValueVector& asValueVector() const&;
    const ValueMap& asValueMap() const&;
    // A none value becomes an empty container of that kind, so `Value v; v.asValueMap()["k"]`
    // builds a map. A value of another kind stays as it is and the caller gets a scratch
    // container that is emptied at each such call: writes to it go nowhere.
    ValueVector& asValueVector() &;
    ValueMap& asValueMap() &;
    // On a temporary the container is moved out, so that
    // `for (auto& [k, v] : plist::parse(text).asValueMap())` does not walk a destroyed value.
    ValueVector asValueVector() &&;
    ValueMap asValueMap() &&;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void reset();
    Type _type = Type::None;
    bool _bool = false;
    int64_t _integer = 0;
    double _real = 0.0;
    std::string _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

} // namespace engine
