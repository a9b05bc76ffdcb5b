/*
 * Starts a share on the Twitter channel, which keeps the callback.
 */
#include "game/bonus/Twitter.h"

#include "game/bonus/ShareChannel.h"

void Twitter::share(const std::string& text, const std::string& link, const IncentiveCallback& callback) {
    share::start(share::twitterChannel(), text, link, callback);
}
