// Connects the scene framework to what lives above it: the scene factory as the source of every
// scene change, and the popup manager as the keeper of the loading panel. Called once at start,
// before the first scene is made.
#pragma once

void installShellHooks();
