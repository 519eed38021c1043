// Intrusive reference counting, the ownership model of every engine object.
//
// An object starts with one reference owned by whoever made it. `create()` factories hand that
// reference to the autorelease pool, which drops it at the end of the frame: an object that
// nobody retained by then is destroyed. A parent node retains its children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Ref
{
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Destroys the object when the last reference goes.
    void release();
    // Hands one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    uint32_t _referenceCount = 1;
};

template <typename T> class ProcessSingleton;

// The pool that `autorelease()` fills; the director drains it once per frame. Process-wide
// (ProcessSingleton).
class AutoreleasePool
{
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every object added since the last drain (objects added while draining wait
    // for the next one).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    friend class ProcessSingleton<AutoreleasePool>;
    AutoreleasePool() = default;
    // Only the process reset destroys it: releases what it holds.
    ~AutoreleasePool();
    std::vector<Ref*> _objects;
    // Storage for the next drain, kept between frames.
    std::vector<Ref*> _drainScratch;
    bool _draining = false;
};

// The body of every create(): `object` was just made (the one reference is ours); `init` is
// invoked on it with `args`, and on success that reference goes to the autorelease pool. When
// init fails the object is destroyed and nullptr returned. A lambda or a member function serves as
// init, so a create() keeps access to its class's protected constructor and init.
template <typename T, typename Init, typename... Args>
[[nodiscard]] T* createAutoreleased(T* object, Init&& init, Args&&... args)
{
    if (!object) {
        return nullptr;
    }
    if (!std::invoke(std::forward<Init>(init), *object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// For objects that need no init.
template <typename T> T* createAutoreleased(T* object)
{
    if (object) {
        object->autorelease();
    }
    return object;
}

// A retaining smart pointer for owners that are not nodes (caches, stored scenes, tests).
template <typename T> class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(T* p) : _ptr(p) // NOLINT: implicit by design, like a raw pointer
    {
        if (_ptr) {
            _ptr->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o._ptr) {}
    RefPtr(RefPtr&& o) noexcept : _ptr(std::exchange(o._ptr, nullptr)) {}
    ~RefPtr()
    {
        if (_ptr) {
            _ptr->release();
        }
    }
    RefPtr& operator=(RefPtr o) noexcept
    {
        std::swap(_ptr, o._ptr);
        return *this;
    }

    // Takes over the reference that `new` gave, without retaining again.
    static RefPtr adopt(T* p)
    {
        RefPtr owner;
        owner._ptr = p;
        return owner;
    }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_ptr, o._ptr); }

private:
    T* _ptr = nullptr;
};

} // namespace engine
