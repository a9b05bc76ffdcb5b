/*
 * Launches one scene that exercises the desktop backend. Launching registers the asset folders and
 * font aliases first, because the scene's init() looks up its pictures, font and movie by bare
 * file name. The view and its design resolution come next, since the layout is computed from the
 * visible area, and the scene is started last. From then on the touch and key listeners drive two
 * counters shown in labels, while the background and foreground callbacks pause and resume the
 * audio.
 */
#include "app/velinora/DemoApp.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VideoPlayer.h"

namespace desktop {
namespace {

using vl::Color3B;
using vl::Color4B;
using vl::Size;
using vl::Vec2;

const char* kFont = "hiragino_std_w5.otf";

// Adds centred text to parent: with the anchor at (0.5, 0.5), `at` is the middle of the text, so a
// label stays centred when its count grows from 9 to 10. The pointer is returned for callers that
// recolour it or change its text later.
vl::Label* label(vl::Node* parent, const std::string& text, float size, Vec2 at) {
    auto* l = vl::Label::createWithTTF(text, kFont, size);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// What the backend draws, in one screen: a picture, a turning sprite, text, a clipped strip inside a
// nested clip, a button with its pressed image; taps and the back key are counted.
class DemoScene : public vl::Scene {
  public:
    bool init() override {
        Size visible = vl::Director::getInstance()->getVisibleSize();
        Vec2 origin = vl::Director::getInstance()->getVisibleOrigin();
        // Positions are offsets from the edges of the visible area, which need not start at zero.
        // With an origin of (0, 0) and a visible size of 640x1136, cx is 320, top is 1136 and the
        // title sits at y 1056.
        float cx = origin.x + visible.width / 2, top = origin.y + visible.height;

        auto* back = vl::Sprite::create("main_background.png");
        back->setPosition(Vec2(cx, origin.y + visible.height / 2));
        // Order -1 puts the picture and the shade behind the children added without an order. The
        // shade is added second so that it darkens the picture.
        addChild(back, -1);
        auto* shade = vl::LayerColor::create(Color4B(10, 10, 30, 140), visible.width, visible.height);
        shade->setPosition(origin);
        addChild(shade, -1);
        label(this, "Velinora デスクトップ", 44, Vec2(cx, top - 80))->setColor(Color3B(255, 230, 240));

        auto* heart = vl::Sprite::create("heart_frame.png");
        heart->setPosition(Vec2(cx, top - 280));
        heart->setScale(1.6f);
        // A full turn ends at the angle it began with, so the repeat shows no jump.
        heart->runAction(vl::RepeatForever::create(vl::RotateBy::create(4, 360)));
        addChild(heart);

        // A window onto a strip that slides past; a smaller clip inside cuts it again.
        auto* clip = vl::ClippingNode::create(vl::LayerColor::create(Color4B(), 480, 120));
        // Half the stencil's width of 480 is taken from cx to centre the window.
        clip->setPosition(Vec2(cx - 240, top - 560));
        addChild(clip);
        clip->addChild(vl::LayerColor::create(Color4B(60, 60, 90, 255), 480, 120));
        auto* strip = vl::LayerColor::create(Color4B(250, 120, 160, 255), 160, 80);
        // The strip is 160 wide and starts at -80, half outside the left edge. Moving by 480
        // brings it to 400, where it spans 400 to 560 and is half cut by the right edge at 480.
        // The two moves cancel out, so the loop does not drift.
        strip->setPosition(Vec2(-80, 20));
        strip->runAction(vl::RepeatForever::create(vl::Sequence::create(
            vl::MoveBy::create(1.5f, Vec2(480, 0)), vl::MoveBy::create(1.5f, Vec2(-480, 0)))));
        clip->addChild(strip);
        auto* inner = vl::ClippingNode::create(vl::LayerColor::create(Color4B(), 120, 120));
        // The inner window covers x 300 to 420 of the outer one. Its bar is 400 wide and would
        // reach 700, so the inner stencil does the cutting here.
        inner->setPosition(Vec2(300, 0));
        clip->addChild(inner);
        inner->addChild(vl::LayerColor::create(Color4B(120, 240, 200, 200), 400, 40));

        // Where no player can be created, the scene goes on without the movie.
        if (auto* movie = vl::VideoPlayer::create()) {
            movie->setContentSize(Size(135, 240));
            movie->setPosition(Vec2(origin.x + 90, origin.y + 330));
            movie->setKeepAspectRatioEnabled(true);
            movie->setFileName("story_movie_1.mp4");
            movie->addEventListener([movie](vl::Ref*, vl::VideoPlayer::EventType type) {
                if (type == vl::VideoPlayer::EventType::COMPLETED) movie->play();  // round and round
            });
            addChild(movie);
            movie->play();
        }

        auto* button = vl::Button::create("dialog_ok_btn.png", "dialog_ok_btn_tap.png");
        button->setPosition(Vec2(cx, origin.y + 320));
        addChild(button);
        taps_ = label(this, "タップ: 0", 32, Vec2(cx, origin.y + 200));
        button->addTouchEventListener([this](vl::Ref*, vl::Widget::TouchEventType type) {
            // Counting on ENDED alone makes one tap count once, not again for its other touch
            // events.
            if (type == vl::Widget::TouchEventType::ENDED)
                taps_->setString("タップ: " + std::to_string(++tapCount_));
        });
        backs_ = label(this, "Esc / Backspace: 0", 30, Vec2(cx, origin.y + 120));
        auto* keys = vl::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](vl::KeyCode code, vl::Event*) {
            if (code == vl::KeyCode::Back)
                backs_->setString("Esc / Backspace: " + std::to_string(++backCount_));
        };
        vl::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

  private:
    // Both labels are children of the scene and are set in init(), before the listeners that use
    // them are added.
    vl::Label* taps_ = nullptr;
    vl::Label* backs_ = nullptr;
    int tapCount_ = 0, backCount_ = 0;
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    vl::FileUtils& files = vl::FileUtils::getInstance();
    for (const char* folder : {"effect", "image", "fonts", "movie", "sound", "ss5player"})
        files.addSearchPath(folder);
    files.loadFilenameAliases("fonts/aliases.json");
    vl::Director* director = vl::Director::getInstance();
    // A view that is already installed is kept; a window is created here just when the director
    // has none.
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
