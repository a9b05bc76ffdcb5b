#pragma once
// The native methods of the Java side's PratformUtils: the platform pausing and resuming the game's
// background music (an incoming call, another app taking the audio focus). Main thread only.
namespace bridge::PratformUtils {

void pauseBGM();
void resumeBGM();

}  // namespace bridge::PratformUtils
