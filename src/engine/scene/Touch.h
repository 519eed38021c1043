// One finger (or the mouse as touch 0), in design coordinates with y up.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref
{
public:
    Touch(int id, const Vec2& location) : _id(id), _location(location), _previous(location), _start(location)
    {
    }

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }

    void moveTo(const Vec2& location)
    {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _location, _previous, _start;
};

} // namespace engine
