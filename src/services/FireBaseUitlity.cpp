#include "services/FireBaseUitlity.h"

FireBaseUitlity* FireBaseUitlity::getInstance()
{
    static FireBaseUitlity* instance = new FireBaseUitlity();
    return instance;
}

void FireBaseUitlity::setup()
{
}
