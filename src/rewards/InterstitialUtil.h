#pragma once

#include <string>

#include "data/ConfigRecords.h"
#include "rewards/BudScreenVideoAdapter.h"
#include "rewards/GDTInterstitialAdapter.h"
#include "rewards/InterstitialUtilDelegate.h"

// The full-screen advertisement between levels: Bud's full-screen video or
// GDT's interstitial, chosen by switches of its own and a rotation slot kept
// in "interstitialShowCount". The configuration is the one of the moment the
// service was made; later base data changes nothing until the next start.
// Events are passed on at once. Main thread only.
class InterstitialUtil : public BudScreenVideoAdapterDelegate, public GDTInterstitialAdapterDelegate {
public:
    static InterstitialUtil* getInstance();
    // The service when something has made it, else null. Withdrawing asks
    // this: making the service reads its switches for the whole session.
    static InterstitialUtil* getInstanceIfMade();

    void budScreenVideoWillShow() override;
    void budScreenVideoFinished() override;
    virtual ~InterstitialUtil() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual InterstitialUtilDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(InterstitialUtilDelegate* listener) { delegate = listener; }
    virtual AppConfigInfo getAppConfigInfo() const { return appConfigInfo; }
    virtual void setAppConfigInfo(AppConfigInfo info) { appConfigInfo = std::move(info); }

    void gdtInterstitialWillShow() override;
    void gdtInterstitialFinished() override;

    // Preloads the network of the current slot; both when both are selected.
    void initInterstitial();
    // Shows one (Bud when no network is selected) and moves the slot on.
    void showInterstitial();

    // Keeps the last app-wide row named "params_config"; the constructor's one reading.
    void loadAppConfigInfo();
    std::string getValueFromConfig(const std::string& key) const;
    // How many of the two networks are switched on.
    void setMaxMod();
    int getMaxMod() const { return maxMod; }
    int getBuInterstitialModValue() const;
    int getGDTInterstitialModValue() const;
    bool isShowBu() const;
    bool isShowGDT() const;

private:
    InterstitialUtil();
    bool isSelected(const char* switchKey, int slotValue) const;
    void advanceSlot();

    InterstitialUtilDelegate* delegate = nullptr;
    AppConfigInfo appConfigInfo;
    int maxMod = 3;
};
