#pragma once
// Every game singleton and installed hook back to the state a fresh process starts with, as the
// director's reset does for the engine. The managers re-read the player state, so the store must be
// open. A new singleton or hook adds its line to resetGameState and nowhere else.

void resetGameState();
