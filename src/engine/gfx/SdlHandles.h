// Owning handles for every SDL and SDL_ttf object the engine creates: each frees its
// object with the matching call when it goes out of scope, so no early return can leak a
// surface, a texture, a font, a file or a game controller. SDL_mixer's own sit with its
// backend (SdlMixerAudioBackend).
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace engine::sdl {

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct TextureDeleter
{
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct RendererDeleter
{
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct WindowDeleter
{
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct FontDeleter
{
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct FileDeleter
{
    void operator()(SDL_RWops* file) const { SDL_RWclose(file); }
};
struct GameControllerDeleter
{
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using FilePtr = std::unique_ptr<SDL_RWops, FileDeleter>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, GameControllerDeleter>;

// Holds one reference to an SDL subsystem (SDL_InitSubSystem / SDL_QuitSubSystem are counted).
class SubsystemGuard
{
public:
    SubsystemGuard() = default;
    explicit SubsystemGuard(Uint32 flags) : _flags(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    SubsystemGuard(const SubsystemGuard&) = delete;
    SubsystemGuard& operator=(const SubsystemGuard&) = delete;
    SubsystemGuard(SubsystemGuard&& other) noexcept : _flags(other._flags) { other._flags = 0; }
    SubsystemGuard& operator=(SubsystemGuard&& other) noexcept
    {
        std::swap(_flags, other._flags);
        return *this;
    }
    ~SubsystemGuard()
    {
        if (_flags != 0) {
            SDL_QuitSubSystem(_flags);
        }
    }
    bool ok() const { return _flags != 0; }

private:
    Uint32 _flags = 0;
};

} // namespace engine::sdl
