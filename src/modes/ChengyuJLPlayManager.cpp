#include "modes/ChengyuJLPlayManager.h"

ChengyuJLPlayManager* ChengyuJLPlayManager::getInstance() {
    static ChengyuJLPlayManager* instance = new ChengyuJLPlayManager();
    return instance;
}
