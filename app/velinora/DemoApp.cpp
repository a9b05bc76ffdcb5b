#include "app/velinora/DemoApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"

namespace desktop {
namespace {

using vl::Color3B;
using vl::Color4B;
using vl::Rect;
using vl::Size;
using vl::Vec2;

Color4B withOpacity(const vl::Node& node) {
    return Color4B(node.getColor(), node.getDisplayedOpacity());
}

class Solid : public vl::Node {
  public:
    void draw(vl::Renderer& renderer, const vl::Affine& toWorld) override {
        renderer.drawSolid(toWorld, Rect(0, 0, getContentSize().width, getContentSize().height),
                           withOpacity(*this));
    }
};

class Picture : public vl::Node {
  public:
    explicit Picture(std::string path) : path_(std::move(path)) {}
    void draw(vl::Renderer& renderer, const vl::Affine& toWorld) override {
        if (path_.empty()) return;
        renderer.drawImage(path_, Rect(), toWorld,
                           Rect(0, 0, getContentSize().width, getContentSize().height), withOpacity(*this));
    }

  private:
    std::string path_;
};

class Text : public vl::Node {
  public:
    Text(std::string font, float size, std::string text) : font_(std::move(font)), size_(size) {
        setText(std::move(text));
    }
    // Sized from the font, as a label would be, so the anchor centres the line.
    void setText(const std::string& text) {
        text_ = text;
        int w = 0, h = 0;
        if (TTF_Font* f = TTF_OpenFontDPI(font_.c_str(), int(size_), 72, 72)) {
            TTF_SizeUTF8(f, text_.c_str(), &w, &h);
            TTF_CloseFont(f);
        }
        setContentSize(Size(float(w), float(h)));
    }
    void draw(vl::Renderer& renderer, const vl::Affine& toWorld) override {
        renderer.drawText(font_, size_, text_, toWorld,
                          Rect(0, 0, getContentSize().width, getContentSize().height), withOpacity(*this));
    }

  private:
    std::string font_;
    float size_;
    std::string text_;
};

// Cuts its children to its own rectangle.
class Clip : public vl::Node {
  public:
    void beforeChildren(vl::Renderer& renderer, const vl::Affine& toWorld) override {
        renderer.pushClip(toWorld.applyToRect(Rect(0, 0, getContentSize().width, getContentSize().height)));
    }
    void afterChildren(vl::Renderer& renderer, const vl::Affine&) override { renderer.popClip(); }
};

std::string demoFont() {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    for (const char* name : {"fonts/hiragino_std_w5.otf", "hiragino_std_w5.otf",
                             "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        std::string path = files.fullPathForFilename(name);
        if (!path.empty()) return path;
    }
    return "";
}

// A small picture drawn here, so the demo needs no asset: four coloured quarters in a white frame.
std::string demoCard() {
    std::string dir = vl::FileUtils::getInstance().getWritablePath();
    ::mkdir(dir.c_str(), 0755);
    std::string path = dir + "demo_card.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return "";
    auto fill = [s](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect rect{x, y, w, h};
        SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    fill(0, 0, 96, 96, 255, 255, 255);
    fill(6, 6, 42, 42, 230, 60, 90);
    fill(48, 6, 42, 42, 250, 200, 60);
    fill(6, 48, 42, 42, 70, 160, 230);
    fill(48, 48, 42, 42, 90, 200, 120);
    bool saved = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? path : "";
}

template <class T, class... A>
T* add(vl::Node* parent, Vec2 position, Size size, Color3B color, A&&... args) {
    T* node = vl::make<T>(std::forward<A>(args)...);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (size.width > 0) node->setContentSize(size);
    node->setPosition(position);
    node->setColor(color);
    parent->addChild(node);
    return node;
}

class DemoScene : public vl::Scene {
  public:
    bool init() override {
        Size visible = vl::Director::getInstance()->getVisibleSize();
        Vec2 origin = vl::Director::getInstance()->getVisibleOrigin();
        float cx = origin.x + visible.width / 2, top = origin.y + visible.height;
        std::string font = demoFont();

        auto* back = add<Solid>(this, Vec2(cx, origin.y + visible.height / 2), visible, Color3B(24, 28, 52));
        back->setLocalZOrder(-1);
        add<Text>(this, Vec2(cx, top - 80), Size(), Color3B(255, 230, 240), font, 40.0f,
                  "Velinora デスクトップ");

        auto* card = add<Picture>(this, Vec2(cx, top - 300), Size(192, 192), Color3B::white(), demoCard());
        card->runAction(vl::RepeatForever::create(vl::RotateBy::create(4, 360)));

        // A window onto a wider strip that slides past; the inner clip cuts it again.
        auto* clip = add<Clip>(this, Vec2(cx, top - 540), Size(480, 120), Color3B::white());
        add<Solid>(clip, Vec2(240, 60), Size(480, 120), Color3B(60, 60, 90));
        auto* strip = add<Solid>(clip, Vec2(0, 60), Size(160, 80), Color3B(250, 120, 160));
        strip->runAction(vl::RepeatForever::create(vl::Sequence::create(
            vl::MoveBy::create(1.5f, Vec2(480, 0)), vl::MoveBy::create(1.5f, Vec2(-480, 0)))));
        auto* inner = add<Clip>(clip, Vec2(360, 60), Size(120, 120), Color3B::white());
        add<Solid>(inner, Vec2(0, 60), Size(120, 40), Color3B(120, 240, 200));

        button_ = add<Solid>(this, Vec2(cx, origin.y + 300), Size(320, 100), Color3B(230, 90, 130));
        taps_ = add<Text>(button_, Vec2(160, 50), Size(), Color3B::white(), font, 40.0f, "タップ: 0");
        backs_ = add<Text>(this, Vec2(cx, origin.y + 150), Size(), Color3B(200, 200, 220), font, 32.0f,
                           "Esc / Backspace: 0");
        listenToFinger();
        listenToKeys();
        return true;
    }

  private:
    vl::Node* button_ = nullptr;
    Text* taps_ = nullptr;
    Text* backs_ = nullptr;
    int tapCount_ = 0, backCount_ = 0;

    bool onButton(vl::Touch* touch) const {
        return button_->getWorldBoundingBox().containsPoint(touch->getLocation());
    }

    void listenToFinger() {
        auto* listener = vl::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](vl::Touch* touch, vl::Event*) {
            if (!onButton(touch)) return false;
            button_->setColor(Color3B(150, 50, 90));
            return true;
        };
        listener->onTouchMoved = [this](vl::Touch* touch, vl::Event*) {
            button_->setColor(onButton(touch) ? Color3B(150, 50, 90) : Color3B(230, 90, 130));
        };
        listener->onTouchEnded = [this](vl::Touch* touch, vl::Event*) {
            button_->setColor(Color3B(230, 90, 130));
            if (onButton(touch)) taps_->setText("タップ: " + std::to_string(++tapCount_));
        };
        vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  button_);
    }

    void listenToKeys() {
        auto* listener = vl::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](vl::KeyCode code, vl::Event*) {
            if (code == vl::KeyCode::Back)
                backs_->setText("Esc / Backspace: " + std::to_string(++backCount_));
        };
        vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    }
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    vl::Director* director = vl::Director::getInstance();
    if (!director->getView()) director->setView(vl::View::createDesktop("Velinora"));
    director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(vl::makeInit<DemoScene>());
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    vl::log(vl::LogLevel::Info, "demo", "entered background");
    vl::AudioEngine::getInstance().pauseAll();
}

void DemoApp::applicationWillEnterForeground() {
    vl::log(vl::LogLevel::Info, "demo", "will enter foreground");
    vl::AudioEngine::getInstance().resumeAll();
}

}  // namespace desktop
