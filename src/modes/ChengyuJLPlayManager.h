#pragma once

// The idiom-chain crossword's model: which level is played. Every coin event
// of the mode reads the level from here.
class ChengyuJLPlayManager {
public:
    static ChengyuJLPlayManager* getInstance();
    virtual ~ChengyuJLPlayManager() = default;

    virtual int getCurrLevelNum() const { return currLevelNum; }
    virtual void setCurrLevelNum(int level) { currLevelNum = level; }
    virtual int getMaxLevelNum() const { return maxLevelNum; }
    virtual void setMaxLevelNum(int level) { maxLevelNum = level; }

private:
    ChengyuJLPlayManager() = default;
    ChengyuJLPlayManager(const ChengyuJLPlayManager&) = delete;
    ChengyuJLPlayManager& operator=(const ChengyuJLPlayManager&) = delete;

    int currLevelNum = 0;
    int maxLevelNum = 0;
};
