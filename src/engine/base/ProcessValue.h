// A process-wide value with the default a new process starts with: a flag, a count, a pointer
// to something another owner keeps. It reads and assigns as the plain value does
//
//   engine::ProcessValue<bool> SceneVexel::isGameOver{false};
//   isGameOver = true;   if (isGameOver) ...   ManagerAll::sceneVexel->saveDataGameOnLocal();
//
// and enlists in the process state (ProcessState) the first time it is changed, so that a test
// program's reset puts it back to its default. A value that holds a reference gives what lets it
// go (`release`), which the reset runs on it first; the game never does.
//
// Defined at namespace scope, it is made before main() and never touches the registry then.
// Main thread only.
#pragma once

#include "engine/base/ProcessState.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

template <typename T> class ProcessValue
{
public:
    using Release = void (*)(T& value);

    constexpr ProcessValue() = default;
    constexpr explicit ProcessValue(T initial, Release release = nullptr)
        : _initial(initial), _value(std::move(initial)), _release(release)
    {
    }
    ProcessValue(const ProcessValue&) = delete;
    ProcessValue& operator=(const ProcessValue&) = delete;

    ProcessValue& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }
    void set(T value)
    {
        enlist();
        _value = std::move(value);
    }
    const T& get() const { return _value; }
    operator const T&() const { return _value; } // NOLINT: reads as the plain value

    // A pointer value reads through.
    T operator->() const requires std::is_pointer_v<T> { return _value; }

    // The value in place, for changes through its own members; counts as a change.
    T& edit()
    {
        enlist();
        return _value;
    }

private:
    static void reset(void* subject)
    {
        auto* self = static_cast<ProcessValue*>(subject);
        if (self->_release) {
            self->_release(self->_value);
        }
        self->_value = self->_initial;
        self->_enlisted = false;
    }
    void enlist()
    {
        if (!_enlisted) {
            _enlisted = true;
            ProcessState::enlist(typeid(T).name(), &reset, this);
        }
    }

    T _initial{};
    T _value{};
    Release _release = nullptr;
    bool _enlisted = false;
};

} // namespace engine
