/*
 * Builds the view in two steps; a failed init is deleted by hand because autorelease comes only
 * after success.
 */
#include "game/ads/AdWebView.h"

#include <new>

AdWebView* AdWebView::create(const vl::Size& size, const std::string& url) {
    auto* view = new (std::nothrow) AdWebView();
    if (!view) return nullptr;
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->setContentSize(size);
    if (!url.empty()) view->loadURL(url);
    view->autorelease();
    return view;
}
