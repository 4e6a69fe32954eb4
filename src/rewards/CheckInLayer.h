#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "rewards/CheckInModeLayer.h"

// The hub, told that a check-in was taken, to open the reward popup.
class CheckInLayerDelegate {
public:
    // A general check-in: offer the doubling.
    virtual void checkInLayerToDouble(int coins) = 0;
    // A high check-in, coins already multiplied.
    virtual void checkInLayerToNormal(int coins) = 0;

protected:
    ~CheckInLayerDelegate() = default;
};

// The seven-day check-in: the days with their coins and marks, and the
// button that leads to the choice of the general or the high check-in.
class CheckInLayer : public engine::LayerColor, public CheckInModeLayerDelegate {
public:
    ENGINE_CREATE_FUNC(CheckInLayer)

    bool init() override;

    virtual CheckInLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CheckInLayerDelegate* listener) { delegate = listener; }
    void checkInModeLayerHigh(int coins) override;
    void checkInModeLayerGeneral() override;
    void checkInModeLayerClose() override;

    void signTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void closeTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void toCloseLayerTimer(float dt);

    // Coins of a day of the cycle: 30, 40, 50, 70, 90, 100, 120; 30 for any other day.
    static int getGeneralCoin(int day);

    int getDay() const { return day; }
    bool isTodayTaken() const { return todayTaken; }
    bool isClosing() const { return closing; }

    static constexpr int kSignButtonTag = 51;
    static constexpr int kCloseButtonTag = 52;
    static constexpr int kModeLayerTag = 53;
    // Day cards are tagged kDayCardTag + day (1 to 7).
    static constexpr int kDayCardTag = 60;
    static constexpr float kCloseDelay = 0.2f;

protected:
    CheckInLayer() = default;

private:
    void initParams();
    void menuCreate();
    void dayItemCreate();
    // Stores the check-in, reports it, and removes the dialog 0.2 s later.
    void recordCheckIn();
    void closeSoon();

    CheckInLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgCentreY = 0;
    int day = 1;
    bool todayTaken = false;
    bool closing = false;
};
