#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"

// The share-picture popup: composes a poster (invitation code or the game's
// title, a greeting and the player's head), shows it, saves it as the share
// picture and hands that file to WeChat, to a chat or to the timeline.
class WxShareLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(WxShareLayer)
    bool init() override;

    virtual std::string getimagePath() const { return imagePath; }
    virtual void setimagePath(std::string path) { imagePath = std::move(path); }

    // Composes, shows and saves the picture; once, right after create().
    void captureToShare(std::string text);

    void toShareFriend();
    void toShareTimeLine();
    void toGoBack();

    // The greeting and body text for the given text, before any picture is made.
    static std::string bodyText(const std::string& text);
    static std::string titleText();

    static constexpr int kPanelTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kPictureTag = 3;
    static constexpr int kChatTag = 1;
    static constexpr int kTimelineTag = 2;
    static constexpr int kCloseTag = 3;
    // Children of the picture and of its card.
    static constexpr int kCardTag = 1;
    static constexpr int kTitleTag = 1;
    static constexpr int kHeadTag = 2;
    static constexpr int kBodyTag = 3;

protected:
    WxShareLayer() = default;

private:
    void share(bool timeline);

    engine::Size visibleSize;
    std::string imagePath;
};
