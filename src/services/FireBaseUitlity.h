// A placeholder for a remote-configuration service that the game does not use: the host
// delivers remote values through its own entry points instead. Kept so that start-up keeps its
// shape. One process-wide instance, never destroyed.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Ref.h"

class FireBaseUitlity : public engine::Ref
{
public:
    static FireBaseUitlity* getInstance();
    // Does nothing.
    void setup();

private:
    friend class engine::ProcessSingleton<FireBaseUitlity>;
    FireBaseUitlity() = default;
};
