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
    // A listener may stop the event from reaching listeners after it.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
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
};

class EventKeyboard : public Event
{
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), _key(key), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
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
