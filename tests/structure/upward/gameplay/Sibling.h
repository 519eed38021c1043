// The game scene and the menu are siblings: neither includes the other.
#include "popups/Popup.h"
#include "menu/SceneMenu.h"
