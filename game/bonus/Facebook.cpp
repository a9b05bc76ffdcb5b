/*
 * Starts a share on the Facebook channel, which keeps the callback.
 */
#include "game/bonus/Facebook.h"

#include "game/bonus/ShareChannel.h"

void Facebook::share(const std::string& text, const std::string& link, const IncentiveCallback& callback) {
    share::start(share::facebookChannel(), text, link, callback);
}
