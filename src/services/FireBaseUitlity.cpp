/*
 * Hands out the process-wide instance; its setup has an empty body.
 */
#include "services/FireBaseUitlity.h"

FireBaseUitlity* FireBaseUitlity::getInstance()
{
    return engine::ProcessSingleton<FireBaseUitlity>::get();
}

void FireBaseUitlity::setup()
{
}
