/*
 * Picks a head picture for a button by falling back step by step, from the saved file to the
 * bundled image to none, and centres it there.
 */
#include "modes/common/HeadImage.h"

#include <string>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kHeadMask = "main_head_samll_bg.png";
constexpr const char* kDefaultHead = "main_head_samll.png";

}  // namespace

void HeadImage::show(engine::Node* button, int imageTag) {
    if (!button) return;
    // The old image goes first, so repeated calls do not stack heads, and the button ends up bare
    // when no picture loads.
    button->removeChildByTag(imageTag);
    engine::Sprite* head = nullptr;
    // A login without a nickname does not count as bound and gets the default head.
    if (PubUserDefaultUtil::getUserWxIsLogin() && !PubUserDefaultUtil::getUserWxNickName().empty()) {
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + USER_HEAD_IMAGE_FILE;
        if (engine::FileUtils::getInstance()->isFileExist(path))
            head = AppCommentUtil::setCircleImg(path.c_str(), kHeadMask);
    }
    // A head file that cannot be read shows the default head as a missing one does.
    if (!head) head = engine::Sprite::create(kDefaultHead);
    if (!head) return;
    const engine::Size s = button->getContentSize();
    head->setPosition(s.width / 2, s.height / 2);
    button->addChild(head, 1, imageTag);
}
