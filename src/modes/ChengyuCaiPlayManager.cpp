#include "modes/ChengyuCaiPlayManager.h"

ChengyuCaiPlayManager* ChengyuCaiPlayManager::getInstance() {
    static ChengyuCaiPlayManager* instance = new ChengyuCaiPlayManager();
    return instance;
}
