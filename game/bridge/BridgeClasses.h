#pragma once
// Where the game's bridge classes live on the Java side, and their simple names. The native side names
// a class by its simple name; the bridge backend prefixes the package.
namespace bridge {

// Slash-separated, as JNI's FindClass wants it. The exported callbacks in this folder are named after
// it (Java_jp_velinora_bridge_<Class>_<method>), so the two must change together.
constexpr char kPackage[] = "jp/velinora/bridge";

constexpr char kAnalyticsHelper[] = "AnalyticsHelper";
constexpr char kNotificationHelper[] = "NotificationHelper";
constexpr char kPratformUtils[] = "PratformUtils";
constexpr char kShareHelper[] = "ShareHelper";
constexpr char kReviewHelper[] = "ReviewHelper";
constexpr char kMovieAdHelper[] = "MovieAdHelper";
constexpr char kGEndDialog[] = "GEndDialog";

}  // namespace bridge
