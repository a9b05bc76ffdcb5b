#include "app/velinora-sim/SimPlayer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/anim/AnimPlayer.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/bonus/CustomDialog.h"
#include "game/main/MainScene.h"
#include "game/main/Tutorial.h"
#include "game/rules/Chapters.h"
#include "game/rules/ExpManager.h"
#include "game/rules/HPManager.h"
#include "game/shell/SplashScene.h"
#include "game/shell/UserData.h"
#include "game/story/ChapterScene.h"
#include "game/story/StoryScene.h"

namespace sim {
namespace {

constexpr double kDay = 86400;
// A point of the text box: no button there, so a tap reaches the story's own screen-wide listener.
const vl::Vec2 kStoryTextPoint(320, 700);
// Frames the player gives a screen that shows nothing to act on before acting again.
constexpr int kSettleFrames = 3;
// A story screen that still has the player after this much game time is stuck.
constexpr double kStoryStuckSeconds = 600;
// A play that has run this many frames without ending is stopped.
constexpr uint64_t kFrameBudget = 20'000'000;
// The exp curve keeps a point every this much exp.
constexpr double kExpPointStep = 10;
// Presses in a row that change nothing (no exp, no tap counted) mean something covers the button.
constexpr int kFruitlessPresses = 200;
// The desktop's pretend rewarded video, shown over the running scene.
constexpr char kVideoAdName[] = "tag_desktop_video_ad";

MainScene* mainLayer(vl::Scene* scene) {
    for (vl::Node* child : scene->getChildren())
        if (auto* main = dynamic_cast<MainScene*>(child)) return main;
    return nullptr;
}

bool visible(vl::Node* node) {
    return node && node->isVisible();
}

vl::Node* childNamed(vl::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

class Player {
  public:
    Player(SimGame& game, const PlayerOptions& options, const Progress& progress)
        : g_(game), o_(options), progress_(progress) {}

    PlayResult run();

  private:
    SimGame& g_;
    const PlayerOptions& o_;
    const Progress& progress_;
    PlayResult r_;

    ChapterStats cur_;
    bool chaptersDone_ = false;
    vl::Scene* lastScene_ = nullptr;
    bool lastWasStory_ = false;
    double sceneSince_ = 0;
    bool backFromStory_ = false;
    std::set<int> animationsSeen_;  // chapters
    int actions_ = 0;
    int fruitless_ = 0;
    bool inVideo_ = false;
    std::map<int, double> heartsBy_;  // by chapter
    bool emptyTapDone_ = false;
    int settledAtEnd_ = 0;
    double sessionStart_ = 0;
    double lastProgressReport_ = -1e9;
    std::string stop_;

    double totalExp() const;
    void notePoint(bool force = false);
    void trackChapter();
    void closeChapter();
    void noteScene(vl::Scene* scene);

    void read(StoryScene* story);
    void watchRelease(ChapterScene* memories);
    void otherScreen(vl::Scene* scene);
    void onMain(MainScene* main);
    bool answerDialog(MainScene* main);
    void tapOrHold(MainScene* main);
    void countHearts(int chapterBefore, double expBefore, bool fever);
    void waitForHearts();
    void leaveUntilNextSession();
    void awayFor(double seconds);
};

double Player::totalExp() const {
    ExpManager* exp = ExpManager::getInstance();
    if (!exp->isTableBuilt()) return 0;
    double total = exp->getCurrentExp();
    for (int c = 0; c < exp->getCurrentChapter() && c < Chapters::count(); ++c)
        total += exp->getChapterExp(c);
    return total;
}

void Player::notePoint(bool force) {
    double exp = totalExp();
    if (!force && !r_.expOverTime.empty() && exp - r_.expOverTime.back().totalExp < kExpPointStep) return;
    r_.expOverTime.push_back({g_.now(), exp});
}

void Player::closeChapter() {
    cur_.gameSeconds = g_.now() - cur_.startSeconds;
    cur_.heartsSpent = int(std::lround(heartsBy_[cur_.chapter]));
    r_.chapters.push_back(cur_);
}

void Player::trackChapter() {
    if (chaptersDone_) return;
    ExpManager* exp = ExpManager::getInstance();
    if (!exp->isTableBuilt()) return;
    if (exp->isStoryEnd()) {
        closeChapter();
        chaptersDone_ = true;
        return;
    }
    while (exp->getCurrentChapter() > cur_.chapter) {
        closeChapter();
        int next = cur_.chapter + 1;
        cur_ = ChapterStats();
        cur_.chapter = next;
        cur_.startSeconds = g_.now();
    }
}

void Player::noteScene(vl::Scene* scene) {
    if (scene == lastScene_) return;
    backFromStory_ = lastWasStory_;
    lastScene_ = scene;  // compared, never followed: the scene it names may be gone
    lastWasStory_ = dynamic_cast<StoryScene*>(scene) != nullptr;
    if (lastWasStory_)  // the game opens the current chapter's current story, or its first
        r_.storiesOpened.emplace_back(ExpManager::getInstance()->getCurrentChapter(),
                                      UserData::getInstance()->getCurrentStory());
    sceneSince_ = g_.now();
}

void Player::read(StoryScene* story) {
    if (g_.now() - sceneSince_ > kStoryStuckSeconds) {
        stop_ = "stuck in a story for " + std::to_string(int(kStoryStuckSeconds)) + " s";
        return;
    }
    if (vl::Node* skip = childNamed(story, StoryScene::kMovieSkipName); visible(skip)) {
        g_.tap(skip);
        g_.frames(70);  // the white cover stays a second
        return;
    }
    for (vl::Node* child : story->getChildren()) {
        auto* button = dynamic_cast<vl::Button*>(child);
        if (button && button->getName().empty() && button->isVisible()) {  // the ending's last picture
            r_.endingShown = true;
            g_.tap(button);
            g_.frames(2);
            return;
        }
    }
    if (visible(story->getNextButton())) {
        g_.tap(story->getNextButton());
        g_.frames(1);
        return;
    }
    // A last record that is a picture shows no next button: once it has played, the home button
    // leads on (an ending waits for its last picture instead, above).
    const auto& records = story->getSinarioList();
    bool last = story->getSinarioCount() + 1 >= int(records.size());
    if (last && visible(story->getBackButton()) && !records.empty() &&
        records.back().getType() == Sinario::Effect) {
        g_.frames(90);
        if (g_.scene() == story) g_.tap(story->getBackButton());
        return;
    }
    g_.tapAt(kStoryTextPoint);  // shows the page at once
    g_.frames(kSettleFrames);
}

void Player::watchRelease(ChapterScene* memories) {
    int chapter = ExpManager::getInstance()->getCurrentChapter();
    if (!animationsSeen_.count(chapter)) {
        for (vl::Node* child : memories->getChildren())
            if (dynamic_cast<vl::AnimPlayer*>(child)) {
                animationsSeen_.insert(chapter);
                r_.releaseAnimations.push_back(chapter);
                break;
            }
    }
    g_.frames(6);
}

void Player::otherScreen(vl::Scene* scene) {
    // The staff roll, or a screen this player does not use: it leaves with the back key.
    if (g_.now() - sceneSince_ > kStoryStuckSeconds) {
        stop_ = "stuck on a screen the player cannot leave";
        return;
    }
    (void)scene;
    g_.frames(30);
    g_.backend().keyPress(vl::KeyCode::Back);
    g_.frames(2);
}

bool Player::answerDialog(MainScene* main) {
    bool watches = o_.strategy == Strategy::WatchesVideos;
    if (vl::Node* dialog = childNamed(main, "tag_hp_empty_dialog")) {
        vl::Node* choice =
            vl::findNodeByName(dialog, watches ? "tag_hp_empty_recovery" : "tag_hp_empty_close");
        if (choice)
            g_.tap(choice);
        else
            g_.backend().keyPress(vl::KeyCode::Back);
        emptyTapDone_ = true;
        g_.frames(2);
        return true;
    }
    if (vl::Node* dialog = childNamed(main, CustomDialog::kDialogName)) {
        vl::Node* play = vl::findNodeByName(dialog, CustomDialog::kPlayButtonName);
        vl::Node* cancel = vl::findNodeByName(dialog, CustomDialog::kCancelButtonName);
        vl::Node* ok = vl::findNodeByName(dialog, CustomDialog::kOKButtonName);
        if (play && watches) {
            g_.tap(play);
        } else if (cancel) {
            g_.tap(cancel);
        } else if (ok) {
            g_.tap(ok);
        } else {
            g_.backend().keyPress(vl::KeyCode::Back);
        }
        g_.frames(2);
        return true;
    }
    if (childNamed(main, "tag_share_dialog") || childNamed(main, "tag_wall_ad")) {
        g_.backend().keyPress(vl::KeyCode::Back);  // closes the dialog on top, never leaves the app here
        g_.frames(2);
        return true;
    }
    return false;
}

void Player::awayFor(double seconds) {
    bool empty = HPManager::getInstance()->isEmpty();
    notePoint(true);
    g_.away(seconds);
    if (empty) {
        ++cur_.waits;
        cur_.waitSeconds += seconds;
    }
    g_.frames(2);
    emptyTapDone_ = false;
    sessionStart_ = g_.now();
}

void Player::waitForHearts() {
    if (o_.strategy == Strategy::Casual) {
        leaveUntilNextSession();
        return;
    }
    // The gauge-full notification brings the player back.
    awayFor(double(HPManager::getInstance()->getHPMaxRemaingTime()) + 1);
}

void Player::leaveUntilNextSession() {
    double hour = std::fmod(vl::Clock::nowPrecise(), kDay) / 3600;
    double wait = 0;
    for (double slot : o_.casualSessionHours)
        if (slot > hour + 1e-6) {
            wait = (slot - hour) * 3600;
            break;
        }
    if (wait == 0) wait = (24 - hour + o_.casualSessionHours.front()) * 3600;
    awayFor(wait);
}

void Player::tapOrHold(MainScene* main) {
    vl::Button* button = main->getTapSprite();
    ExpManager* exp = ExpManager::getInstance();
    int chapterBefore = exp->getCurrentChapter();
    double expBefore = exp->getCurrentExp();
    int tapsBefore = main->getTapCount();
    bool fever = main->getFeaverSprite() != nullptr;
    bool hold = ++actions_ % o_.holdEvery == 0 && HPManager::getInstance()->getCurrentHP() >= 6;
    if (hold) {
        g_.touchDown(button);
        g_.frames(int(std::lround(o_.holdSeconds * 60)));
        g_.touchUp();
        g_.frames(2);
    } else {
        g_.tap(button);
        g_.frames(o_.tapFrames);
    }
    cur_.taps += main->getTapCount() - tapsBefore;
    countHearts(chapterBefore, expBefore, fever);
    bool changed = main->getTapCount() != tapsBefore || exp->getCurrentChapter() != chapterBefore ||
                   exp->getCurrentExp() != expBefore;
    fruitless_ = changed ? 0 : fruitless_ + 1;
    if (fruitless_ >= kFruitlessPresses)
        stop_ = "the tap button does nothing; the screen is\n" + vl::dumpNodeTree(g_.scene());
    notePoint();
}

// Exp gained by one press, chapter by chapter (a held press may finish a chapter), in hearts.
void Player::countHearts(int chapterBefore, double expBefore, bool fever) {
    ExpManager* exp = ExpManager::getInstance();
    const double perHeart = fever ? 2.0 : 1.0;
    int chapterAfter = exp->getCurrentChapter();
    for (int c = chapterBefore; c <= chapterAfter && c < Chapters::count(); ++c) {
        double from = c == chapterBefore ? expBefore : 0;
        double to = c == chapterAfter ? exp->getCurrentExp() : exp->getChapterExp(c);
        heartsBy_[c] += (to - from) / perHeart;
    }
}

void Player::onMain(MainScene* main) {
    if (vl::findNodeByName(g_.scene(), kVideoAdName)) {  // a rewarded video plays to its end
        if (!inVideo_) ++cur_.videosWatched;
        inVideo_ = true;
        g_.frames(30);
        return;
    }
    inVideo_ = false;
    if (backFromStory_) {
        backFromStory_ = false;
        g_.frames(1);  // the pop takes effect and the screen becomes visible
        if (main->getStatus() != MainScene::kStatusIdle)
            r_.statusNotIdle.push_back("Status " + std::to_string(main->getStatus()) + " after chapter " +
                                       std::to_string(ExpManager::getInstance()->getCurrentChapter()) +
                                       " story " +
                                       std::to_string(UserData::getInstance()->getCurrentStory()));
        return;
    }
    if (answerDialog(main)) return;
    if (ExpManager::getInstance()->isStoryEnd()) {
        // The staff-roll check runs as the screen becomes visible; give it a moment, then stop.
        if (settledAtEnd_ >= 60) {
            r_.finished = true;
            stop_ = "the story has ended";
            return;
        }
        g_.frames(30);
        settledAtEnd_ += 30;
        return;
    }
    if (main->getStatus() != MainScene::kStatusIdle) {
        g_.frames(kSettleFrames);
        return;
    }
    if (o_.strategy == Strategy::Casual && g_.now() - sessionStart_ >= o_.casualSessionMinutes * 60) {
        leaveUntilNextSession();
        return;
    }
    if (!HPManager::getInstance()->isEmpty()) emptyTapDone_ = false;  // a new empty spell gets its own try
    if (HPManager::getInstance()->isEmpty()) {
        if (vl::Node* tutorial = childNamed(main, Tutorial::kLayerName)) {
            // The first empty tap explains the gauge instead of offering a video: read it (an
            // overlay stays for its first second), close it and try the empty gauge again.
            g_.frames(70);
            g_.tap(tutorial);
            g_.frames(kSettleFrames);
            emptyTapDone_ = false;
            return;
        }
        if (!emptyTapDone_) {
            emptyTapDone_ = true;  // a tap on the empty gauge: the game may offer a video
            g_.tap(main->getTapSprite());
            g_.frames(kSettleFrames);
            return;
        }
        waitForHearts();
        return;
    }
    tapOrHold(main);
}

PlayResult Player::run() {
    const double limit = o_.giveUpAfterDays * kDay;
    while (stop_.empty()) {
        if (g_.now() > limit) {
            stop_ = "not over after " + std::to_string(int(o_.giveUpAfterDays)) + " days of game time";
            break;
        }
        if (vl::Director::getInstance()->getTotalFrames() > kFrameBudget) {
            stop_ = "not over after " + std::to_string(kFrameBudget) + " frames";
            break;
        }
        if (progress_ && g_.now() - lastProgressReport_ > 3600) {
            lastProgressReport_ = g_.now();
            progress_(g_.now(), cur_.chapter);
        }
        trackChapter();
        vl::Scene* scene = g_.scene();
        if (!scene && vl::Director::getInstance()->getTotalFrames() == 0) {
            g_.frames(1);  // the first scene goes on screen in the first frame
            continue;
        }
        if (!scene || vl::Director::getInstance()->hasEnded()) {
            stop_ = "the game ended";
            break;
        }
        noteScene(scene);
        if (dynamic_cast<SplashScene*>(scene)) {
            g_.frames(30);
        } else if (auto* story = dynamic_cast<StoryScene*>(scene)) {
            read(story);
        } else if (auto* memories = dynamic_cast<ChapterScene*>(scene)) {
            watchRelease(memories);
        } else if (MainScene* main = mainLayer(scene)) {
            onMain(main);
        } else {
            otherScreen(scene);
        }
    }
    trackChapter();
    notePoint(true);
    r_.stoppedBecause = stop_;
    r_.version2 = UserData::getInstance()->getAppVersion2();
    r_.gameSeconds = g_.now();
    r_.frames = int(vl::Director::getInstance()->getTotalFrames());
    return r_;
}

// What the desktop's Java side logged: analytics screens and the first opening of each story.
void readLog(const std::vector<LogLine>& log, PlayResult& r) {
    const std::string storyOpen = "analytics short event \"story_open2\" \"chapter_";
    for (const LogLine& line : log) {
        if (line.tag != "java") continue;
        if (line.message == "analytics screen \"ストーリー画面\"") ++r.storyScreens;
        if (line.message == "analytics screen \"WebViewScene\"") ++r.staffRollOpens;
        if (line.message.compare(0, storyOpen.size(), storyOpen) == 0) {
            int chapter = -1, story = -1;
            if (std::sscanf(line.message.c_str() + storyOpen.size(), "%d_story_%d", &chapter, &story) == 2)
                r.storiesReleased.emplace_back(chapter, story);
        }
    }
}

}  // namespace

const char* strategyName(Strategy strategy) {
    switch (strategy) {
        case Strategy::NeverWatches:
            return "never-watches";
        case Strategy::WatchesVideos:
            return "watches-videos";
        case Strategy::Casual:
            return "casual";
    }
    return "?";
}

bool strategyFromName(const std::string& name, Strategy& out) {
    for (Strategy s : {Strategy::NeverWatches, Strategy::WatchesVideos, Strategy::Casual})
        if (name == strategyName(s)) {
            out = s;
            return true;
        }
    return false;
}

PlayResult playThrough(SimGame& game, const PlayerOptions& options, const Progress& progress) {
    Player player(game, options, progress);
    PlayResult result = player.run();
    readLog(game.log(), result);
    return result;
}

}  // namespace sim
