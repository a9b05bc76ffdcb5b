#pragma once
// The Facebook share of the Java side's ShareHelper. A value carries no state: the callback of the share
// under way waits in the channel's one process-wide slot until the Java side reports the share.
#include <string>

#include "game/bonus/IncentiveResult.h"

class Facebook {
  public:
    // Replaces the pending callback with `callback`, binds ShareHelper's onClickShareApp to this
    // channel and opens the sheet. The callback gets IncentiveResult::FacebookShared once, when the
    // Java side reports that the share went ahead.
    void share(const std::string& text, const std::string& link, const IncentiveCallback& callback);
};
