package jp.velinora.bridge;

import java.util.ArrayList;
import java.util.List;

/**
 * The services behind the bridge classes in this variant (desktop and tests): every call the native
 * side makes is kept, in order, as one line "Class.method|arg|arg...". The phone's variant hands the
 * calls to the real analytics and notification services instead.
 */
public final class CallRecord {
    private static final List<String> calls = new ArrayList<>();

    private CallRecord() {}

    static synchronized void add(String classAndMethod, Object... args) {
        StringBuilder line = new StringBuilder(classAndMethod);
        for (Object arg : args) {
            line.append('|').append(arg);
        }
        calls.add(line.toString());
    }

    /** The calls recorded since the last take, one per line, oldest first; the record is emptied. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
