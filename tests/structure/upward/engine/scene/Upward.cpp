// A node that reaches up into the renderer: the check must name this line.
#include "engine/gfx/DrawList.h"
#include "engine/render/Renderer.h"
