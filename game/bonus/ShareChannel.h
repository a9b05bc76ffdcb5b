#pragma once
// What the Twitter and Facebook shares have in common: one process-wide slot per channel for the
// callback of the share under way, the Java side's ShareHelper method that opens the channel's
// sheet, and the report `onClickShareApp`, which the share binds to its channel at run time, so the
// channel that shared last receives the next report. Main thread only.
#include <string>

#include "game/bonus/IncentiveResult.h"

namespace share {

struct Channel {
    const char* javaMethod;  // ShareHelper's static method that opens the sheet
    IncentiveResult result;  // what a reported share gives the callback
    void* report;            // the JNI function bound to onClickShareApp for this channel
    IncentiveCallback pending;
};

Channel& twitterChannel();
Channel& facebookChannel();

// Keeps `callback` in the channel's slot (dropping whatever it held), binds onClickShareApp to the
// channel and opens its sheet with `text` and `link`. Without the Java class nothing opens and the
// callback waits until the next share on the channel replaces it.
void start(Channel& channel, const std::string& text, const std::string& link,
           const IncentiveCallback& callback);
// The share went ahead: the pending callback, if any, gets the channel's result once.
void report(Channel& channel);
// Empties both slots, as at a fresh start.
void forgetPendingShares();

}  // namespace share
