// A storage file that reaches up into the shell: the check must name this line.
#include "engine/base/Log.h"
#include "storage/Setting.h"
#include "shell/SoundHelper.h"
