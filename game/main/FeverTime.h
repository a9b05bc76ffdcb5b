#pragma once
// Fever time on the main screen: while the fever mark is shown every tap counts twice. A timed
// fever runs down in the screen's frames; an endless one stays. Owned by its main screen, which shows
// and ends it at the steps named below; it holds the countdown and the mark.
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

class MainScreen;

class FeverTime {
  public:
    static constexpr const char* kMarkName = "tag_feaver_time";
    static constexpr int kMarkZOrder = 17;
    // A timed fever lasts this long from its grant.
    static constexpr int kTimedSeconds = 37;

    explicit FeverTime(MainScreen& screen) : screen(screen) {}
    virtual ~FeverTime() = default;
    FeverTime(const FeverTime&) = delete;
    FeverTime& operator=(const FeverTime&) = delete;

    // The screen's per-frame step: a timed fever runs down and ends at zero.
    virtual void update(float dt);
    // Shows the mark when a fever is active; an expired timed fever is ended instead.
    virtual void showFeaverTime();
    // Ends fever time: the mark goes and the stored grant is cleared.
    virtual void hideFeaverTime();
    // Becomes-visible step: re-reads the endless flag and shows a granted or endless fever.
    virtual void restoreFeaverTime();

    float getFeaverTime() const { return feaverTime; }
    void setFeaverTime(float seconds) { feaverTime = seconds; }
    bool getFeaverEndless() const { return feaverEndless; }
    void setFeaverEndless(bool endless) { feaverEndless = endless; }
    vl::Sprite* getFeaverSprite() const { return feaverSprite.get(); }
    void setFeaverSprite(vl::Sprite* sprite) { feaverSprite.reset(sprite); }

  protected:
    MainScreen& screen;

  private:
    // The tap x2 header button cannot be pressed while the mark is up.
    void setTap2ButtonUsable(bool usable);
    static int timedSecondsLeft();

    float feaverTime = 0;
    bool feaverEndless = false;
    // The grant time the countdown runs for.
    int countedGrant = -1;
    vl::RefPtr<vl::Sprite> feaverSprite;
};
