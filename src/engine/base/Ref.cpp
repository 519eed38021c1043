#include "engine/base/Ref.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain()
{
    ++_referenceCount;
}

void Ref::release()
{
    if (_referenceCount == 0) {
        log::error("ref", "release() of an object that has no reference left");
        return;
    }
    if (--_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance()
{
    return *ProcessSingleton<AutoreleasePool>::get();
}

AutoreleasePool::~AutoreleasePool()
{
    drain();
}

void AutoreleasePool::addObject(Ref* object)
{
    if (object) {
        _objects.push_back(object);
    }
}

void AutoreleasePool::drain()
{
    if (_draining || _objects.empty()) {
        return;
    }
    _draining = true;
    // Destructors may autorelease again; those objects wait for the next drain. The two vectors
    // trade places, so that neither gives up its storage and a steady frame allocates nothing.
    std::vector<Ref*> batch;
    batch.swap(_drainScratch);
    batch.swap(_objects);
    for (Ref* object : batch) {
        object->release();
    }
    batch.clear();
    _drainScratch.swap(batch);
    _draining = false;
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
