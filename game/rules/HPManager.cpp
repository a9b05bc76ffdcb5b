#include "game/rules/HPManager.h"

#include <algorithm>
#include <cmath>

#include "game/rules/ExpManager.h"
#include "game/shell/UserData.h"

namespace {
UserData* store() {
    return UserData::getInstance();
}
constexpr double kFirstStartHP = 170.0;
constexpr std::time_t kTemporaryCapSeconds = 86400;
// Just under one step, so a carried point never reads as one more point missing.
constexpr float kLargestCarry = 11.999f;
}  // namespace

HPManager* HPManager::getInstance() {
    // Never destroyed: the gauge may be read by whatever runs last at exit.
    static HPManager* instance = new HPManager();
    return instance;
}

HPManager::HPManager() {
    reset();
}

void HPManager::reset() {
    recoveryInterval = 12.0f;
    int stored = store()->getCurrentHP();
    // -1 is "never stored"; any other value below 0 cannot be a gauge.
    currentHP = stored == -1 ? kFirstStartHP : std::max(stored, 0);
    mode = 0;
    remainingTime = -1.0f;
    startCarry = static_cast<float>(store()->getHeartRefillCarry()) / 1000.0f;
}

void HPManager::storeHP() {
    store()->setCurrentHP(static_cast<int>(currentHP));
}

int HPManager::getMaxHP() const {
    int chapter = ExpManager::getInstance()->getCurrentChapter();
    int base = store()->getAppVersion2() ? ExpManager::getInstance()->getHeartList().at(chapter)
                                         : ExpTable::version1Hearts(chapter);
    bool doubled = store()->getReleaseHP2() || store()->getReleaseHP2Endless();
    return doubled ? base * 2 : base;
}

int HPManager::decrementHP(double amount) {
    if (isEmpty()) return kAlreadyEmpty;
    remainingTime = static_cast<float>(remainingTime + amount * recoveryInterval);
    double hp = currentHP - amount;
    int result = kSpent;
    if (hp > 0) {
        currentHP = hp;
    } else {
        currentHP = 0;
        result = kSpentNowEmpty;
    }
    storeHP();
    return result;
}

void HPManager::addHP(float seconds) {
    if (seconds < 0) seconds = 0;
    if (remainingTime <= 0) return;
    remainingTime = std::max(remainingTime - seconds, 0.0f);
    int missing = static_cast<int>(remainingTime / recoveryInterval);
    double refilled = missing > 0 ? getMaxHP() - missing : getMaxHP();
    // Time only adds hearts: a gauge above a size that shrank (a cap that ended, a smaller chapter
    // gauge) keeps its hearts, and one refilling towards a smaller size never goes below 0.
    currentHP = std::max(currentHP, refilled);
    storeHP();
}

void HPManager::addHP(int percent) {
    int size = getMaxHP();
    int add = static_cast<int>(static_cast<float>(size) * (static_cast<float>(percent) / 100));
    // Up to the size, but a gauge already above it keeps what it has.
    currentHP = std::max(currentHP, std::min(currentHP + add, static_cast<double>(size)));
    calcRemaingTime();
    storeHP();
}

// The point in progress keeps the seconds it still needs: starting it over at a whole step would
// credit it at the next frame, one free point every time the screen comes back or the game starts.
void HPManager::calcRemaingTime() {
    int missing = static_cast<int>(getMaxHP() - currentHP);
    remainingTime = missing > 0 ? missing * recoveryInterval + pointInProgressSeconds() : 0.0f;
}

float HPManager::pointInProgressSeconds() const {
    if (remainingTime < 0) return startCarry;  // not computed in this run yet: the last run's
    float steps = std::floor(remainingTime / recoveryInterval);
    return std::clamp(remainingTime - steps * recoveryInterval, 0.0f, kLargestCarry);
}

void HPManager::markCreditedUntil(std::time_t now) {
    UserData::Transaction whole;
    if (static_cast<int>(now) <= store()->getAppLeavetime()) return;
    store()->setAppLeaveTime(static_cast<int>(now));
    store()->setHeartRefillCarry(static_cast<int>(pointInProgressSeconds() * 1000.0f));
}

int HPManager::getPersent() const {
    return static_cast<int>(currentHP / getMaxHP() * 100);
}

bool HPManager::canRefillForTimeAway() {
    return !store()->getAppVersion2() || !ExpManager::getInstance()->getHeartList().empty();
}

void HPManager::refillForTimeAway(std::time_t now) {
    if (!canRefillForTimeAway()) return;
    UserData::Transaction whole;  // the hearts and the time they were credited up to
    const int elapsed = static_cast<int>(now) - store()->getAppLeavetime();
    calcRemaingTime();
    addHP(static_cast<float>(std::max(elapsed, 0)));
    markCreditedUntil(now);
}

void HPManager::expireTemporaryCap(std::time_t now) {
    if (now - store()->getReleaseHP2Time() > kTemporaryCapSeconds) store()->setReleaseHP2(false);
}
