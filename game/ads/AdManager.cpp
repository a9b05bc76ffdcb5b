#include "game/ads/AdManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Json.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"
#include "game/ads/AdWebView.h"

namespace {

const char* const kLogTag = "AdManager";

// Pages of the two web slots, under the server base.
const char* const kBannerPage = "/gr_ads/ads/and_brisomel/banner_top.html";
const char* const kHikePage = "/velinora/and/hike.html";
const char* const kIconPage = "/gr_ads/icon_ads/and_brisomel/icon_banner_main.html";
const char* const kIconPage2 = "/gr_ads/icon_ads/and_brisomel/icon_banner_main2.html";
const char* const kSecondIconSlot = "icon_ad_main2";
const vl::Size kBannerSize(640, 100);

std::string serverUrl(const char* path) {
    return vl::Settings::getInstance().getString("server_base") + path;
}

void placeSlot(vl::Node* layer, AdWebView* view, const vl::Vec2& position, const std::string& name) {
    view->setAnchorPoint(vl::Vec2(0.5f, 0.5f));
    view->setPosition(position);
    layer->addChild(view, 0, name);
}

// Names compared as unsigned bytes, so the order never depends on the JSON library's map.
bool byteOrder(const AdInfo& a, const AdInfo& b) {
    const size_t common = std::min(a.name.size(), b.name.size());
    const int c = std::memcmp(a.name.data(), b.name.data(), common);
    return c != 0 ? c < 0 : a.name.size() < b.name.size();
}

// The document's number truncated towards zero. A negative weight could shift the other entries'
// shares and a huge one cannot be held, so weights are kept within [0, INT_MAX].
int weightOf(double number) {
    const double truncated = std::trunc(number);
    if (!(truncated > 0)) return 0;
    if (truncated >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(truncated);
}

}  // namespace

// Reads a whole document into a fresh configuration; says what was wrong when it cannot.
struct AdDocumentReader {
    static bool read(const std::string& text, AdManager& into, std::string& problem) {
        picojson::value document;
        std::string error;
        if (!vl::parseJson(text, document, &error)) {
            problem = "not JSON (" + error + ")";
            return false;
        }
        if (!document.is<picojson::object>()) {
            problem = "not a JSON object";
            return false;
        }
        if (!readFlag(document, "camouflage", into.camouflage, problem)) return false;
        if (!readFlag(document, "icon_wall_camo", into.iconWallCamouflage, problem)) return false;
        return readSlot(document, "banner", into.bannerAds, into.bannerTotal, problem) &&
               readSlot(document, "icon", into.iconAds, into.iconTotal, problem) &&
               readSlot(document, "interstitial", into.interstitialAds, into.interstitialTotal, problem) &&
               readSlot(document, "wall", into.wallAds, into.wallTotal, problem) &&
               readSlot(document, "movie", into.movieAds, into.movieTotal, problem);
    }

  private:
    static bool readFlag(const picojson::value& document, const std::string& key, bool& out,
                         std::string& problem) {
        if (vl::jsonGetBool(document, key, out)) return true;
        problem = "\"" + key + "\" is missing or not a boolean";
        return false;
    }

    static bool readSlot(const picojson::value& document, const std::string& key, std::vector<AdInfo>& list,
                         int& total, std::string& problem) {
        const auto& members = document.get<picojson::object>();
        auto slot = members.find(key);
        if (slot == members.end() || !slot->second.is<picojson::object>()) {
            problem = "\"" + key + "\" is missing or not an object";
            return false;
        }
        list.clear();
        int64_t sum = 0;
        for (const auto& [name, value] : slot->second.get<picojson::object>()) {
            if (!value.is<double>()) {
                problem = "\"" + key + "\" member " + vl::logExcerpt(name) + " is not a number";
                return false;
            }
            list.push_back({name, weightOf(value.get<double>())});
            sum += list.back().weight;
        }
        std::sort(list.begin(), list.end(), byteOrder);
        // Saturates rather than wraps: entries past INT_MAX are then never drawn, nothing else changes.
        total = static_cast<int>(std::min<int64_t>(sum, INT_MAX));
        return true;
    }
};

AdManager* AdManager::getInstance() {
    static AdManager instance;
    return &instance;
}

std::string AdManager::adInfoUrl() {
    return vl::Settings::getInstance().getString("server_base") + kAdInfoPath;
}

void AdManager::loadAdInfo(const std::string& url, const LoadCallback& callback) {
    vl::HttpClient::getInstance().get(url, [this, callback](const vl::HttpResponse& response) {
        if (!response.succeeded) {
            vl::logWarning(kLogTag,
                           "ad configuration not fetched from " + response.url + ": " + response.error);
            if (callback) callback(nullptr);
            return;
        }
        // An answer with an error status is no failed transfer: its body (an error page, nothing) is
        // no configuration, so the configuration stays as it was and the game goes on without ads.
        parse(response.bodyString());
        if (callback) callback(this);
    });
}

bool AdManager::parse(const std::string& text) {
    AdManager parsed;
    std::string problem;
    if (!AdDocumentReader::read(text, parsed, problem)) {
        vl::logWarning(kLogTag, "ad configuration ignored: " + problem);
        return false;
    }
    *this = parsed;
    return true;
}

void AdManager::clear() {
    *this = AdManager();
}

std::string AdManager::choiceAd(int total, const std::vector<AdInfo>& list) const {
    // With nothing to draw from, the generator still moves on as for any draw, but nothing matches.
    if (total <= 0) {
        vl::Random::engine()();
        return "";
    }
    const int64_t r = vl::Random::uniformInt(0, total - 1);
    int64_t start = 0;
    for (const AdInfo& ad : list) {
        const int64_t weight = std::max(ad.weight, 0);
        if (start <= r && r < start + weight) return ad.name;
        start += weight;
    }
    return "";
}

void AdManager::showBannerAd(vl::Node* layer, const vl::Vec2& position, const std::string& name) {
    const char* page = choiceBannerAd() == "hike" ? kHikePage : kBannerPage;
    if (!layer) return;
    if (AdWebView* view = AdWebView::create(kBannerSize, serverUrl(page)))
        placeSlot(layer, view, position, name);
}

void AdManager::showIconAd(vl::Node* layer, const vl::Vec2& position, const std::string& name) {
    if (choiceIconAd() != "webview" || !layer) return;
    const char* page = name == kSecondIconSlot ? kIconPage2 : kIconPage;
    AdWebView* view = AdWebView::create(kIconSize, serverUrl(page));
    if (!view) return;
    view->setScrollEnabled(false);
    placeSlot(layer, view, position, name);
}
