#pragma once
// The web view of a web-based ad slot: one page of the game's own ad server over a rectangle of the
// screen, made with its size and its page in one call.
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/WebView.h"

class AdWebView : public vl::WebView {
  public:
    // A view of content size `size` (design units) that starts loading `url` unless it is empty;
    // null when the platform cannot make a web view. The view is released at the end of the frame
    // unless a parent keeps it.
    static AdWebView* create(const vl::Size& size, const std::string& url);

    AdWebView() = default;
};
