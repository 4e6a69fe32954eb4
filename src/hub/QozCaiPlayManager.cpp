#include "hub/QozCaiPlayManager.h"

QozCaiPlayManager* QozCaiPlayManager::getInstance() {
    static QozCaiPlayManager* instance = new QozCaiPlayManager();
    return instance;
}
