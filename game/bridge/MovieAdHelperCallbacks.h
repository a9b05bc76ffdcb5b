#pragma once
// The native methods of the Java side's MovieAdHelper. Each video network reports the end of an
// attempt it was asked to show by one of the six reports below, which post their custom event into
// the engine's dispatcher at once, with no data; the reward flow listens for these events. Main
// thread only: the dispatcher is not locked.
#include <string>

namespace bridge::MovieAdHelper {

// The events, by the report that posts them.
constexpr char kUnityAdClosedEvent[] = "unity_ad_closed_event_key";              // onUnityAdSuccess
constexpr char kUnityAdFailerEvent[] = "unity_ad_failer_event_key";              // onUnityAdFailer
constexpr char kChartBoostAdSuccessEvent[] = "chartboost_ad_success_event_key";  // onChartBoostAdSuccess
constexpr char kChartBoostAdFailerEvent[] = "chartboost_ad_failer_event_key";    // onChartBoostAdFailer
constexpr char kAppLovinAdSuccessEvent[] = "applovin_ad_success_event_key";      // onAppLovinAdSuccess
constexpr char kAppLovinAdFailerEvent[] = "applovin_ad_failer_event_key";        // onAppLovinAdFailer
// Listened for, but no report posts it.
constexpr char kUnityAdFinishedEvent[] = "unity_ad_finished_event_key";

void onUnityAdSuccess();
void onUnityAdFailer();
void onChartBoostAdSuccess();
void onChartBoostAdFailer();
void onAppLovinAdSuccess();
void onAppLovinAdFailer();

// The Chartboost SDK's credentials, configuration values of the build ("" when the settings lack
// them): the app id is 24 hexadecimal digits, the signature 40.
std::string getChartBoostAppId();
std::string getChartBoostAppSignature();

}  // namespace bridge::MovieAdHelper
