// The entry point of the host's video-ad class.
#pragma once

#include <string>

class UnityAdsJNI
{
public:
    static void reward(const std::string& placementId);
};
