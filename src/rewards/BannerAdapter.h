#pragma once

// The host's Bud banner at the bottom of the level-passed screens.
class BannerAdapter {
public:
    static BannerAdapter* getInstance();
    virtual ~BannerAdapter() = default;

    // Only while "open_banner" is on.
    void requestBanner();
    void hiddenBanner();

private:
    BannerAdapter() = default;
};
