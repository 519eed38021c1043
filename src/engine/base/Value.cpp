/*
 * Implements a variant that holds nothing, a boolean, an integer, a real, a string, a vector or a
 * map, and converts between them on reading. A type tag says which field counts; containers live
 * on the heap behind owning pointers, so a copy is deep and a move hands the pointer over. Reads
 * of a mismatched type give a converted value or an empty default instead of failing. Text is
 * parsed and written without the locale, and numbers that do not fit the requested type are
 * clamped or become infinities.
 */
#include "engine/base/Value.h"

#include <charconv> // Required for: std::from_chars, std::to_chars (locale-independent numbers)
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Shared results for const reads of a value that is not a container, so that a reference can be
// returned without allocating.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// from_chars skips no leading white space and accepts no '+', so both parsers below step over them
// first.
const char* skipSpaces(const char* first, const char* last)
{
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r')) {
        ++first;
    }
    return first;
}

// Reads the number a text starts with, as atoll would, but without the locale and with
// clamping instead of undefined results on overflow.
int64_t integerFromText(const std::string& text)
{
    const char* first = skipSpaces(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    int64_t result = 0;
    // Parsing stops at the first character that does not fit: "12abc" gives 12, "3.7" gives 3, and
    // "abc" gives 0 through the error check at the end.
    const auto [end, error] = std::from_chars(first, last, result);
    if (error == std::errc::result_out_of_range) {
        return (first != last && *first == '-') ? std::numeric_limits<int64_t>::min()
                                                : std::numeric_limits<int64_t>::max();
    }
    return error == std::errc() ? result : 0;
}

double realFromText(const std::string& text)
{
    const char* first = skipSpaces(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    double result = 0.0;
    const auto [end, error] = std::from_chars(first, last, result);
    if (error == std::errc::result_out_of_range) {
        // Either too large (an infinity) or too small (zero); the exponent's sign tells which.
        const std::string_view parsed(first, static_cast<size_t>(end - first));
        const auto exponent = parsed.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < parsed.size() && parsed[exponent + 1] == '-';
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return (first != last && *first == '-') ? -magnitude : magnitude;
    }
    return error == std::errc() ? result : 0.0;
}

// Converting a double outside the integer's range is undefined, so NaN becomes 0 and the bounds
// are checked before the cast. The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
template <typename Int> Int clampToInteger(double real)
{
    if (std::isnan(real)) {
        return 0;
    }
    const double truncated = std::trunc(real);
    // The bounds as doubles: the upper one rounds up to a power of two, so compare with >=.
    if (truncated >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(truncated);
}

// Text that is neither "true" nor "yes" counts by its leading number: "0.5" is true, while "0" and
// "no" are false. White space is removed throughout and ASCII case ignored for the word comparison
// only; the number is read from the original text.
bool boolFromText(const std::string& text)
{
    std::string lower;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    if (lower == "true" || lower == "yes") {
        return true;
    }
    return realFromText(text) != 0.0;
}

std::string shortestText(double real)
{
    // The shortest form that reads back as the same double takes far fewer than 64 characters. A
    // whole number has no fraction part: 1.0 is written "1".
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), real);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The double nearest to the shortest decimal text of a float: it reads back as the same float
// and writes as that short text ("0.1", not "0.10000000149011612").
double doubleFromFloat(float real)
{
    if (!std::isfinite(real)) {
        return static_cast<double>(real);
    }
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), real);
    double result = static_cast<double>(real);
    if (error == std::errc()) {
        std::from_chars(buffer, end, result);
    }
    return result;
}

} // namespace

Value::Value(bool v) : _type(Type::Boolean), _bool(v)
{
}

Value::Value(int v) : _type(Type::Integer), _integer(v)
{
}

Value::Value(int64_t v) : _type(Type::Integer), _integer(v)
{
}

Value::Value(float v) : _type(Type::Real), _real(doubleFromFloat(v))
{
}

Value::Value(double v) : _type(Type::Real), _real(v)
{
}

// A null pointer makes an empty string, still of type String rather than None. Without this
// overload a literal would choose the bool constructor, since pointer to bool is a built-in
// conversion and ranks above one to std::string.
Value::Value(const char* v) : _type(Type::String), _string(v != nullptr ? v : "")
{
}

Value::Value(std::string v) : _type(Type::String), _string(std::move(v))
{
}

Value::Value(ValueVector v) : _type(Type::Vector), _vector(std::make_unique<ValueVector>(std::move(v)))
{
}

Value::Value(ValueMap v) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(v)))
{
}

// Containers are cloned with everything nested in them, so changing the copy leaves the original
// alone.
Value::Value(const Value& other)
    : _type(other._type), _bool(other._bool), _integer(other._integer), _real(other._real),
      _string(other._string),
      _vector(other._vector ? std::make_unique<ValueVector>(*other._vector) : nullptr),
      _map(other._map ? std::make_unique<ValueMap>(*other._map) : nullptr)
{
}

Value::Value(Value&& other) noexcept
    : _type(other._type), _bool(other._bool), _integer(other._integer), _real(other._real),
      _string(std::move(other._string)), _vector(std::move(other._vector)), _map(std::move(other._map))
{
    // The pointers have just been taken, so the tag must go back to None: a Vector or Map tag over
    // a null pointer would make the accessors dereference null.
    other.reset();
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // Copying first keeps this value intact if an allocation throws, and lets `other` be an
        // element inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // `other` may live inside this value (v = std::move(v.asValueMap()["child"])): take it
        // out first, so that dropping the old contents cannot destroy it half-way.
        Value taken(std::move(other));
        _type = taken._type;
        _bool = taken._bool;
        _integer = taken._integer;
        _real = taken._real;
        _string = std::move(taken._string);
        _vector = std::move(taken._vector);
        _map = std::move(taken._map);
    }
    return *this;
}

Value::~Value() = default;

// Restores the None state, which the move constructor relies on to leave its source usable.
void Value::reset()
{
    _type = Type::None;
    _bool = false;
    _integer = 0;
    _real = 0.0;
    _string.clear();
    _vector.reset();
    _map.reset();
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::Boolean:
        return _bool;
    case Type::Integer:
        return _integer != 0;
    case Type::Real:
        return _real != 0.0;
    case Type::String:
        return boolFromText(_string);
    default:
        return false;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::Integer:
    case Type::String: {
        // Strings and integers are read at 64 bits and then clamped: "3000000000" gives 2147483647
        // where int has 32 bits.
        const int64_t wide = asInt64();
        if (wide > std::numeric_limits<int>::max()) {
            return std::numeric_limits<int>::max();
        }
        if (wide < std::numeric_limits<int>::min()) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(wide);
    }
    case Type::Real:
        return clampToInteger<int>(_real);
    case Type::Boolean:
        return _bool ? 1 : 0;
    default:
        return 0;
    }
}

int64_t Value::asInt64() const
{
    switch (_type) {
    case Type::Integer:
        return _integer;
    case Type::String:
        // Integer parsing ignores exponents: "1e3" gives 1 here but 1000 through asDouble().
        return integerFromText(_string);
    case Type::Real:
        return clampToInteger<int64_t>(_real);
    case Type::Boolean:
        return _bool ? 1 : 0;
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    const double wide = asDouble();
    // Beyond the float range the conversion is undefined; IEEE would give an infinity.
    if (std::isfinite(wide) && std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
        return wide < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    // NaN and infinities skip the range check and convert as they are.
    return static_cast<float>(wide);
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::Real:
        return _real;
    case Type::Integer:
        // Integers beyond 2^53 in magnitude may be rounded, since a double has 53 significant
        // bits.
        return static_cast<double>(_integer);
    case Type::String:
        return realFromText(_string);
    case Type::Boolean:
        return _bool ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::String:
        return _string;
    case Type::Integer:
        return std::to_string(_integer);
    case Type::Real:
        return shortestText(_real);
    case Type::Boolean:
        return _bool ? "true" : "false";
    // None, vectors and maps have no text form and give an empty string.
    default:
        return std::string();
    }
}

// The reference points into this value, or to the shared empty vector when the type differs. It
// does not outlive a change that replaces the contents.
const ValueVector& Value::asValueVector() const&
{
    return _type == Type::Vector ? *_vector : kEmptyVector;
}

const ValueMap& Value::asValueMap() const&
{
    return _type == Type::Map ? *_map : kEmptyMap;
}

ValueVector& Value::asValueVector() &
{
    if (_type == Type::None) {
        *this = Value(ValueVector());
    }
    if (_type == Type::Vector) {
        return *_vector;
    }
    // Writes to this vector never reach the value. It is shared by all such calls on the thread,
    // and each of them empties it, so a reference kept from an earlier call sees its elements
    // vanish.
    thread_local ValueVector scratch;
    scratch.clear();
    return scratch;
}

ValueMap& Value::asValueMap() &
{
    if (_type == Type::None) {
        *this = Value(ValueMap());
    }
    if (_type == Type::Map) {
        return *_map;
    }
    // As with vectors, a mismatched type gets a per-thread map that is emptied on each such call.
    thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

// Returns by value, so the contents taken from a temporary outlive it. The tag and the pointer
// stay set, leaving a named source a Vector with moved-from contents.
ValueVector Value::asValueVector() &&
{
    return _type == Type::Vector ? std::move(*_vector) : ValueVector();
}

ValueMap Value::asValueMap() &&
{
    return _type == Type::Map ? std::move(*_map) : ValueMap();
}

bool Value::operator==(const Value& other) const
{
    // No conversion takes place: the integer 1 and the real 1.0 differ, although both read as 1
    // through asInt().
    if (_type != other._type) {
        return false;
    }
    switch (_type) {
    case Type::None:
        return true;
    case Type::Boolean:
        return _bool == other._bool;
    case Type::Integer:
        return _integer == other._integer;
    case Type::Real:
        // Exact comparison, so a NaN is unequal even to itself, and so is a container that holds
        // one at any depth.
        return _real == other._real;
    case Type::String:
        return _string == other._string;
    case Type::Vector:
        // Compares the elements, which comes back to this operator for each nested value. The
        // equal tags ensure that both pointers are set.
        return *_vector == *other._vector;
    case Type::Map:
        return *_map == *other._map;
    }
    return false;
}

} // namespace engine
