package jp.velinora.bridge;

/**
 * Platform events the game's music follows (an incoming call, another app taking the audio focus).
 * Call these on the game's main thread: they change the sound engine's state without locking.
 */
public final class PratformUtils {
    private PratformUtils() {}

    public static native void pauseBGM();

    public static native void resumeBGM();
}
