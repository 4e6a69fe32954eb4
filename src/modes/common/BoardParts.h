#pragma once

#include <functional>
#include <string>

#include "core/ListenerSlot.h"
#include "data/ConfigRecords.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}  // namespace engine

class CYJLGradeLayerDelegate;
class InterstitialUtilDelegate;
class UseUpTipLayerDelegate;

// Pieces the idiom-chain, picture and quiz boards build the same way. The
// boards' box classes differ, so the pieces that walk boxes are templates
// over a "box i or null" function.
namespace BoardParts {

// The size of a box image, read once: the board lays its rows out by it.
engine::Size boxSize(const std::string& image);

// The cursor: the first of the frames prefix + 1..4 + ".png", scale 0.95,
// cycling endlessly at 0.5 s a frame; null when the first frame is missing.
engine::Sprite* createCursor(const std::string& framePrefix);

// A hint-like button (hint, filter): click and its analytics event; with
// some left, use runs; without, the out-of-hints popup of that kind opens
// over the board at z-order 3 with the board as its listener.
void useOrOfferRefill(engine::Node* board, UseUpTipLayerDelegate* listener, const char* event, int left,
                      int kind, const std::function<void()>& use);

// A refill's flight: a big "3" of the image flies from (W/2, 0.7H) to the
// badge in 1.0 s, waits 0.3 s, calls landed and goes. Without badge or image
// landed is called at once.
void flyRefill(engine::Node* screen, const std::string& image, engine::Node* badge, int tag,
               std::function<void()> landed);

// A count badge shows prefix + count + ".png" for 1 to 3 and hides otherwise.
void showCount(engine::Node* badge, const std::string& prefix, int count);

// The tutorial overlay over the board, its hole over the element pointed at.
void addGuide(engine::Node* board, const engine::Rect& hole, int tag);

// Going on from a passed level: the interstitial its rule selects is shown
// (the board its listener); after the last level allPassed runs, else next.
void goOn(ListenerSlot<InterstitialUtilDelegate>& interstitial, bool showInterstitial, bool wasLast,
          const std::function<void()>& allPassed, const std::function<void()>& next);

// Opens the grade popup over the parent at z-order 3: the last level's form,
// or a promotion to the grade.
void openGradeLayer(engine::Node* parent, CYJLGradeLayerDelegate* listener, bool allPass,
                    const GradeInfo& grade = GradeInfo());

// Returns text to the pool: the first hidden candidate, by index, showing it
// is shown again.
template <typename CandidateAt>
void putBack(const std::string& text, int candidates, CandidateAt candidateAt) {
    for (int i = 0; i < candidates; ++i) {
        auto* candidate = candidateAt(i);
        if (candidate && !candidate->isVisible() && candidate->getWordText() == text) {
            candidate->setVisible(true);
            return;
        }
    }
}

// The answer hint for a box whose right character is right. The first
// visible candidate showing it is hidden and fill(candidate) puts it in;
// else the first enabled box showing it although its own right character
// (rightOf) is another is emptied and fill(nullptr) puts it in. spend runs
// after the fill, and only when one was made: a hint that finds nothing
// costs nothing.
template <typename CandidateAt, typename BoxAt, typename RightOf, typename Fill, typename Spend>
void giveAnswer(const std::string& right, int candidates, CandidateAt candidateAt, int boxes, BoxAt boxAt,
                RightOf rightOf, Fill fill, Spend spend) {
    for (int i = 0; i < candidates; ++i) {
        auto* candidate = candidateAt(i);
        if (!candidate || !candidate->isVisible() || candidate->getWordText() != right) continue;
        candidate->setVisible(false);
        fill(candidate);
        spend();
        return;
    }
    for (int i = 0; i < boxes; ++i) {
        auto* box = boxAt(i);
        if (!box || !box->isEnabled() || box->getWordText() != right || rightOf(box) == right) continue;
        box->setWordText("", 1, true);
        fill(nullptr);
        spend();
        return;
    }
}

// Tutorial step 0: the overlay points at the first visible candidate
// showing right; true when it opened. One overlay at a time: another
// pointer may have just opened.
template <typename CandidateAt>
bool pointAtCandidate(engine::Node* board, int guideTag, const std::string& right, int candidates,
                      CandidateAt candidateAt) {
    if (board->getChildByTag(guideTag)) return false;
    for (int i = 0; i < candidates; ++i) {
        auto* candidate = candidateAt(i);
        if (!candidate || !candidate->isVisible() || candidate->getWordText() != right) continue;
        addGuide(board, candidate->getBoundingBox(), guideTag);
        return true;
    }
    return false;
}

}  // namespace BoardParts
