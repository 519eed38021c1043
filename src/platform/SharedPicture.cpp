/*
 * Copies a picture into a folder under a name made from the local time, adding a number when that
 * name is already taken, and reports the final path or the reason for failure.
 */
#include "platform/SharedPicture.h"

#include "engine/io/FileUtils.h"

#include <filesystem>

namespace platform {

std::string SharedPicture::nameFor(std::time_t when, int attempt, const std::string& extension)
{
    std::tm local{};
    char stamp[32] = "";
    std::string name = kNamePrefix;
    if (::localtime_r(&when, &local) != nullptr &&
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H-%M-%S", &local) != 0) {
        name += stamp;
    } else {
        name += std::to_string(when); // a time the calendar cannot show
    }
    // The first attempt carries no number; the second puts "-2" between the stamp and the
    // extension.
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return name + extension;
}

SharedPicture::Kept SharedPicture::keep(const std::string& source, const std::string& folder,
                                        std::time_t when)
{
    // The extension includes its dot, so "shot.png" gives ".png", and it is empty when the source
    // has none.
    const std::string extension = std::filesystem::path(source).extension().string();
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int attempt = 1; attempt <= kMostNames; ++attempt) {
        const std::string target = prefix + nameFor(when, attempt, extension);
        // Only a taken name leads to another attempt; a different failure ends the loop at once,
        // as a new number would not cure it.
        switch (files->copyFileExclusively(source, target)) {
        case engine::FileUtils::ExclusiveCopy::Copied:
            return {true, target, {}};
        case engine::FileUtils::ExclusiveCopy::NameTaken:
            continue;
        case engine::FileUtils::ExclusiveCopy::Failed:
            return {false, {}, "could not copy " + source + " to " + target};
        }
    }
    return {false, {}, "every name for that second is taken in " + folder};
}

} // namespace platform
