// Puts still pictures (engine/render/StillPictures.h) onto the frame with one framebuffer blit.
// Mesa's software GL does such a blit as a copy of rows when the picture's pixels are stored in
// the frame's order, and otherwise, like every textured quad, by sampling it pixel by pixel:
// at 1536 x 2304 that is about 1 ms against 15.
//
// SDL makes every texture RGBA. For a frame stored as BGRA (a window on X11) the picture's
// storage is made BGRA before anything is drawn into it: SDL still draws into it through its own
// framebuffer object and samples it as before, and never reads it back. A framebuffer object of
// our own reads it for the blit. A window's default framebuffer has its rows from the bottom and
// SDL's targets theirs from the top, so into a window the blit turns the picture upright.
//
// Where there is no blit (plain GLES 2), or GL refuses a step, the picture is left to SDL's own
// copy, a textured quad.
#pragma once

#include "engine/backends/GlCalls.h"

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

class GlPictureCopy
{
public:
    explicit GlPictureCopy(const GlCalls& gl) : _gl(gl) {}
    GlPictureCopy(const GlPictureCopy&) = delete;
    GlPictureCopy& operator=(const GlPictureCopy&) = delete;

    // Whether the frame's pixels are stored BGRA (asked of the framebuffer bound now) and how
    // high its default framebuffer is; called when the renderer is made and when it is resized.
    void describeFrame(bool bgra, int defaultFramebufferHeight);
    void prepare(SDL_Renderer* renderer, SDL_Texture* picture);
    // False when the picture was not prepared: SDL copies it.
    bool copy(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& where);
    void forget(SDL_Texture* picture);

private:
    struct Prepared
    {
        SDL_Texture* picture;
        unsigned framebuffer;
        int width;
        int height;
    };

    const GlCalls& _gl;
    bool _bgra = false;
    int _defaultHeight = 0;
    std::vector<Prepared> _prepared;
};

} // namespace engine
