/*
 * Builds the fixture database for the picture idiom screen and lets tests open a level, tap
 * candidates by their text and read the state back. installLevels joins the SQL pieces and has to
 * run before openCai, which opens the stored level and sets the play pointer. The other helpers
 * reach the screen through that pointer, finding candidates by text and answer boxes by index.
 */
#pragma once

#include <string>
#include <vector>

#include "modes/ChainScreenEnv.h"
#include "modes/ChengyuCaiPlay.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "modes/common/CaiBoxControlButton.h"

namespace caitest {

// One row of chengyucai_level.
inline std::string levelSql(int id, const std::string& image, const std::string& idiom,
                            const std::string& pinyin, const std::string& descr) {
    // 对牛弹琴 is 12 bytes, taken at 0, 3, 6 and 9, and becomes 对|牛|弹|琴. A character of another length
    // would be cut apart.
    std::string split;
    // Characters of the idiom joined by "|" (three bytes each in UTF-8).
    for (size_t i = 0; i < idiom.size(); i += 3) split += (i ? "|" : "") + idiom.substr(i, 3);
    using chaintest::sqlText;
    return "insert into chengyucai_level (id, imagename, resulttext, resulttext_split, chenyu_pinyin, "
           "chenyu_descr,"
           " status) values (" +
           std::to_string(id) + "," + sqlText(image) + "," + sqlText(idiom) + "," + sqlText(split) + "," +
           sqlText(pinyin) + "," + sqlText(descr) + ",1);";
}

inline std::string wordsSql(const std::vector<std::string>& words) {
    std::string sql;
    for (const std::string& w : words)
        sql += "insert into chengyu_words (word) values (" + chaintest::sqlText(w) + ");";
    return sql;
}

// Eleven fillers that share no character with the answers below.
inline std::vector<std::string> elevenFillers() {
    // A filler equal to an answer character would leave two candidates with the same text, and
    // pick returns just the first.
    return {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百"};
}

// Three levels with the shipped pictures.
inline std::string threeLevels() {
    return levelSql(1, "cai_01.png", "对牛弹琴", "duì niú tán qín", "比喻对不讲道理的人讲道理。") +
           levelSql(2, "cai_02.png", "画蛇添足", "huà shé tiān zú", "比喻做了多余的事。") +
           levelSql(3, "cai_03.png", "守株待兔", "shǒu zhū dài tù", "比喻死守狭隘的经验。");
}

// The picture idiom on a fixture database.
class CaiScreenTest : public chaintest::ChainScreenTest {
protected:
    void installLevels(const std::string& extra = "",
                       const std::vector<std::string>& fillers = elevenFillers()) {
        // extra comes last, so it can add to or change the rows put in before it.
        installDb(threeLevels() + wordsSql(fillers) + extra);
    }
    // Opens the picture idiom on the stored level; the tutorial overlay is taken away unless kept.
    ChengyuCaiPlay* openCai(int level, bool keepGuide = false) {
        // createScene takes no level, so the stored one has to be set first.
        PubUserDefaultUtil::setUserCaiLevelID(level);
        testsupport::show(ChengyuCaiPlay::createScene());
        play = dynamic_cast<ChengyuCaiPlay*>(runningScene()->getChildren()[0]);
        if (play && !keepGuide) play->removeChildByTag(CaiPlayBoard::kGuideTag);
        return play;
    }
    CaiBoxControlButton* box(int i) const { return play->answerBox(i); }
    // The first visible candidate showing text.
    CaiBoxControlButton* pick(const std::string& text) const {
        for (int i = 0; i < CaiPlayBoard::kCandidates; ++i) {
            CaiBoxControlButton* c = play->candidateBox(i);
            if (c && c->isVisible() && c->getWordText() == text) return c;
        }
        return nullptr;
    }
    void tapPick(const std::string& text) {
        CaiBoxControlButton* c = pick(text);
        // A failed ASSERT_NE leaves only this function: tapAll goes on with the next text, and so
        // does the calling test.
        ASSERT_NE(c, nullptr) << "no candidate " << text;
        testsupport::tap(c);
        // An overlay brought up by the tap is taken away before the next one.
        play->removeChildByTag(CaiPlayBoard::kGuideTag);
    }
    void tapAll(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) tapPick(t);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (int i = 0; i < play->answerCount(); ++i) out.push_back(box(i)->getWordText());
        return out;
    }
    int visibleCandidates() const {
        int n = 0;
        // A missing box counts the same as a hidden one.
        for (int i = 0; i < CaiPlayBoard::kCandidates; ++i)
            if (CaiBoxControlButton* c = play->candidateBox(i)) n += c->isVisible();
        return n;
    }
    engine::Node* menuItem(int tag) const {
        return testsupport::findByTags(play, {CaiPlayBoard::kMenuTag, tag});
    }
    size_t analyticsCount(const std::string& name) const {
        size_t n = 0;
        for (const std::string& e : analytics.names()) n += e == name;
        return n;
    }
    engine::Node* passScreen() const { return play->getChildByTag(CaiPlayBoard::kPassScreenTag); }

    // Null until openCai, and null again if the scene's first child is of another type. The
    // helpers above use it directly, so a successful openCai has to come first.
    ChengyuCaiPlay* play = nullptr;
};

}  // namespace caitest
