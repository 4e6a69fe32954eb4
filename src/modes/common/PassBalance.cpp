/*
 * Finds the header's nodes by tag on each call; a missing node, or a balance node that is not a
 * Label, is skipped while the other part is still updated.
 */
#include "modes/common/PassBalance.h"

#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/ui/Label.h"

void PassBalance::refresh(engine::Node* screen, int coinBgTag, int cashTag, int balanceTag) {
    if (!screen) return;
    if (engine::Node* coinBg = screen->getChildByTag(coinBgTag))
        if (engine::Node* cash = coinBg->getChildByTag(cashTag))
            cash->setVisible(AppConfigParamUtil::getInstance()->isOpenCashBtn());
    if (auto* balance = dynamic_cast<engine::Label*>(screen->getChildByTag(balanceTag)))
        balance->setString(std::to_string(PubUserDefaultUtil::getUserGoldCoin()));
}
