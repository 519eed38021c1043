// A shared library opened at run time (SDL_LoadObject) and closed with its owner, for the
// libraries the game needs only after its first frame: the program does not pay for loading them
// (and everything they pull in) at start, and runs on without them when they are missing.
#pragma once

#include "engine/base/Log.h"

#include <memory>
#include <string>

namespace engine {

class SharedLibrary
{
public:
    SharedLibrary() = default;
    // Opens `fileName` (a name the dynamic loader looks up, or a path); on failure the owner is
    // empty and `why` says why.
    SharedLibrary(const char* fileName, std::string& why);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    bool isOpen() const { return _handle != nullptr; }

    // Points `function` at the library's symbol `name`, typed as the library's header declares
    // it (decltype(&::name)); false, with `why` naming the symbol, when it is missing.
    template <typename Function>
    [[nodiscard]] bool bind(Function& function, const char* name, std::string& why) const
    {
        void* address = find(name, why);
        // A function's address from the loader: the one conversion a shared library leaves us.
        function = reinterpret_cast<Function>(address);
        return address != nullptr;
    }

private:
    [[nodiscard]] void* find(const char* name, std::string& why) const;
    void* _handle = nullptr;
};

// The function table `Table` (with `static std::unique_ptr<Table> load(const char*, std::string&)`
// and `kFileName`) opened once per process, by the first caller (the others wait for it), and
// never closed: another thread or an exit handler may still be running in its code while the
// process winds down. nullptr, said once in the log under `tag` with `consequence`, when it cannot
// be opened.
template <typename Table> const Table* openOncePerProcess(const char* tag, const char* consequence)
{
    static const Table* const loaded = [tag, consequence] {
        std::string why;
        std::unique_ptr<Table> table = Table::load(Table::kFileName, why);
        if (!table) {
            log::warn(tag, "%s cannot be loaded (%s): %s", Table::kFileName, why.c_str(), consequence);
        }
        return table.release();
    }();
    return loaded;
}

} // namespace engine
