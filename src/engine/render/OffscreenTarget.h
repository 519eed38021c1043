// A render backend of a fixed size that nobody sees: never presented, read back whole. The
// software target and the GL off-screen one (HeadlessBackend) are both one.
#pragma once

#include "engine/render/RenderBackend.h"

#include <string>

struct SDL_Texture;

namespace engine {

class OffscreenTarget : public RenderBackend
{
public:
    int getPixelWidth() const override { return _width; }
    int getPixelHeight() const override { return _height; }
    void present() override {}
    const std::string& getDescription() const override { return _description; }

protected:
    OffscreenTarget() = default;
    // The frame drawn into `target` (nullptr: the renderer's own surface), through SDL's
    // read-back; false (logged) when SDL cannot read it.
    bool readWithSdl(SDL_Renderer* renderer, SDL_Texture* target, Image& out) const;

    int _width = 0;
    int _height = 0;
    std::string _description;
};

} // namespace engine
