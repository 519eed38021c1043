/*
 * Wraps one handle from SDL's object loader: construction opens it, find() looks symbols up in it,
 * and destruction unloads it. An address found here is therefore good only while the object
 * holding the handle lives.
 */
#include "engine/backends/SharedLibrary.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_loadso.h>

#include <utility>

namespace engine {

SharedLibrary::SharedLibrary(const char* fileName, std::string& why) : _handle(SDL_LoadObject(fileName))
{
    if (_handle == nullptr) {
        why = SDL_GetError();
    }
}

SharedLibrary::~SharedLibrary()
{
    if (_handle != nullptr) {
        SDL_UnloadObject(_handle);
    }
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept : _handle(std::exchange(other._handle, nullptr))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    // Swapping hands our old handle to `other`, whose destructor unloads it; assigning to itself
    // changes nothing.
    std::swap(_handle, other._handle);
    return *this;
}

void* SharedLibrary::find(const char* name, std::string& why) const
{
    if (_handle == nullptr) {
        why = "the library is not open";
        return nullptr;
    }
    void* address = SDL_LoadFunction(_handle, name);
    if (address == nullptr) {
        why = std::string("no symbol ") + name;
    }
    return address;
}

} // namespace engine
