// The event object handed to listeners. Touch, keyboard and custom events share it.
#pragma once

#include <string>

namespace engine {

class Event
{
public:
    enum class Type
    {
        Touch,
        Keyboard,
        Custom,
    };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }

private:
    Type _type;
};

enum class KeyCode
{
    Unknown,
    Back, // Escape on the desktop, the back key on Android
    Enter,
    Space,
    Digit1,
    Digit2,
    Digit3,
    Left,
    Right,
    Up,
    Down,
    H,
    // A game controller's buttons that no key stands for (its d-pad and left stick arrive as the
    // arrow keys, its back button as Back).
    ButtonA,
    ButtonB,
    ButtonX,
    ButtonY,
    ShoulderLeft,
    ShoulderRight,
    Start,
};

class EventCustom : public Event
{
public:
    EventCustom(std::string name, void* userData)
        : Event(Type::Custom), _name(std::move(name)), _userData(userData)
    {
    }
    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData;
};

} // namespace engine
