#pragma once
// Fever time on the main screen: the mark over the experience bar while taps count double, its
// countdown in main-screen frames, and the tap x2 header button, which cannot be pressed meanwhile.
// A timed fever lasts 37 s from its grant; an endless one never ends.
class MainScene;

class FeverMark {
  public:
    static constexpr const char* kMarkName = "tag_feaver_time";
    static constexpr int kMarkZOrder = 17;
    static constexpr int kTimedSeconds = 37;

    explicit FeverMark(MainScene& screen);

    // Shows the mark unless it is up already (its countdown is kept); a timed fever that has run
    // out meanwhile is ended instead.
    void showFeaverTime();
    // Takes the mark down and ends the timed fever.
    void hideFeaverTime();

  private:
    void setTap2ButtonUsable(bool usable);
    static void endTimedFever();

    MainScene& screen_;
};
