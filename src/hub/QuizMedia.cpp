#include "hub/QuizMedia.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "net/NetInputCheck.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

namespace {

constexpr int kClick = 5;
constexpr float kStatusSize = 40;
const engine::Color4B kBrown(154, 94, 0, 255);
const engine::Color4B kFrameColour(240, 240, 240, 255);

// The song views in the order they are built, with their z-orders.
struct SongView {
    int tag;
    const char* image;
    int z;
};
constexpr SongView kSongViews[] = {
    {QuizMedia::kSongBackgroundTag, "qoz_ge_play_bg.png", 0},
    {QuizMedia::kDiscTag, "qoz_ge_play_cd.png", 1},
    {QuizMedia::kDiscLightTag, "qoz_ge_play_cd_light.png", 2},
};
// Kept out of the table because it becomes a button with an action, while the rows become plain
// sprites.
constexpr const char* kPlayImage = "qoz_ge_play_btn.png";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The line break keeps the parts apart: folder "ab" with file "c" and folder "a" with file "bc"
// would otherwise share the key "abc".
std::string keyOf(const std::string& folder, const std::string& file) {
    return folder + "\n" + file;
}

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

}  // namespace

QuizMedia::QuizMedia(engine::Node* screen, PubHttpRequestUtilDelegate* listener, NextQuestion next)
    : screen(screen), fileListener(backendFileListener(listener)), next(std::move(next)) {}

// A case-sensitive search anywhere in the name: "a.jpg" passes, "a.JPG" does not. A name that is
// neither picture nor song gets no views.
bool QuizMedia::isPicture(const std::string& imagename) {
    return contains(imagename, ".jpg") || contains(imagename, ".png");
}

bool QuizMedia::isSong(const std::string& imagename) {
    return contains(imagename, ".mp3");
}

// No separator is added, so imagepath has to bring its own slashes: "/w/", "quiz/" and "a.png"
// give "/w/quiz/a.png". The address in downloadUrl is joined the same way.
std::string QuizMedia::localPath(const SubjectInfo& q) {
    return files()->getWritablePath() + q.imagepath + q.imagename;
}

std::string QuizMedia::downloadUrl(const SubjectInfo& q) {
    return q.imageurl + q.imagepath + q.imagename;
}

engine::Size QuizMedia::visible() const {
    return engine::Director::getInstance()->getVisibleSize();
}

// Looked up by tag on each call; null until createImageUI has made the label.
engine::Label* QuizMedia::statusLabel() const {
    return dynamic_cast<engine::Label*>(screen->getChildByTag(kStatusTag));
}

// An empty name would leave a path that names only the folder, so it is answered without asking
// the disk.
bool QuizMedia::fileExists() const {
    return !question.imagename.empty() && files()->isFileExist(localPath(question));
}

bool QuizMedia::isLoading(const std::string& folder, const std::string& file) const {
    return loading.count(keyOf(folder, file)) > 0;
}

// The loading set is kept on purpose: this question's file may already be on its way from the
// fetch ahead, and its end then matches the new question.
void QuizMedia::setQuestion(const SubjectInfo& q) {
    question = q;
    passed = false;
}

// The key goes in before the request, and only dataRequestCompletedForFileLoad takes it out, so a
// file cannot be requested again until its end is reported, failed or not.
void QuizMedia::download(const SubjectInfo& of) {
    // Taps and fetches ahead while a file is on its way would only start more
    // transfers of it, and each end would be taken for a new file.
    if (!loading.insert(keyOf(of.imagepath, of.imagename)).second) return;
    fileListener.claim();
    PubHttpRequestUtil::getInstance()->loadNetFile(of.imageurl, of.imagepath, of.imagename);
}

void QuizMedia::hidePictureViews() {
    for (int tag : {kPictureTag, kFrameTag, kStatusTag})
        if (engine::Node* view = screen->getChildByTag(tag)) view->setVisible(false);
}

void QuizMedia::hideSongViews() {
    for (int tag : {kSongBackgroundTag, kDiscTag, kDiscLightTag, kPlayTag})
        if (engine::Node* view = screen->getChildByTag(tag)) view->setVisible(false);
}

void QuizMedia::createImageUI() {
    if (!isPicture(question.imagename)) {
        hidePictureViews();
        return;
    }
    // The label is prepared before the disk check because updateImageUI relies on it, either to
    // clear it or to turn it into the failure text.
    if (engine::Label* label = statusLabel()) {
        label->setString(kLoadingText);
        label->setVisible(true);
        // Nothing to tap while the file is on its way.
        if (engine::Node* retry = label->getChildByTag(kRetryTag)) retry->setVisible(false);
    } else {
        const engine::Vec2 at(visible().width / 2, kMediaY * visible().height);
        popup::addText(screen, kLoadingText, kStatusSize, kBrown, true, at, 2, kStatusTag);
    }
    // The fetch ahead starts right away only when the current file is there. Otherwise it waits
    // for the end of this download, so the current question goes first.
    if (fileExists()) {
        updateImageUI();
        loadNextLevelFile();
        return;
    }
    // An earlier question's picture is not this one's.
    if (engine::Node* picture = screen->getChildByTag(kPictureTag)) picture->setVisible(false);
    if (engine::Node* frame = screen->getChildByTag(kFrameTag)) frame->setVisible(false);
    download(question);
}

// Also runs at the end of a download that brought no file, so it checks the disk itself. It ends
// with either a framed picture or the failure text and its retry.
void QuizMedia::updateImageUI() {
    if (!isPicture(question.imagename)) return;
    const float H = visible().height, W = visible().width;
    const float ph = kPictureHeight * H;
    const std::string path = localPath(question);
    auto* picture = dynamic_cast<engine::Sprite*>(screen->getChildByTag(kPictureTag));
    float pw = 0;
    if (picture) {
        if (!fileExists() || !picture->setTexture(path)) {
            // The sprite may still hold an earlier question's texture; it is dropped before the
            // file is given up.
            picture->setTexture(static_cast<engine::Texture*>(nullptr));
            showPictureFailure();
            return;
        }
        picture->setVisible(true);
        // Measured after the new texture is set, as the size is that picture's. The height is
        // fitted and the width follows: with H 1000, ph is 280, so an 800 by 560 picture gets
        // scale 0.5 and pw 400.
        picture->setScale(ph / picture->getContentSize().height);
        pw = picture->getContentSize().width * picture->getScale();
        if (engine::Label* label = statusLabel()) {
            label->setVisible(false);
            label->setString("");
        }
    } else {
        picture = fileExists() ? engine::Sprite::create(path) : nullptr;
        if (!picture) {
            showPictureFailure();
            return;
        }
        picture->setScale(ph / picture->getContentSize().height);
        picture->setPosition(W / 2, kMediaY * H);
        screen->addChild(picture, 1, kPictureTag);
        pw = picture->getContentSize().width * picture->getScale();
        if (engine::Label* label = statusLabel()) label->setString("");
    }
    placeFrame(pw);
}

void QuizMedia::showPictureFailure() {
    // A file that is there but shows nothing (an error page stored as the
    // picture, a damaged file) would never be fetched again: let it go, so
    // that the retry downloads it anew.
    const std::string path = localPath(question);
    if (files()->isFileExist(path)) {
        engine::ImageCache::getInstance()->removeImageForFile(path);
        letGoOfFile("picture", "does not decode");
    }
    if (engine::Node* picture = screen->getChildByTag(kPictureTag)) picture->setVisible(false);
    if (engine::Node* frame = screen->getChildByTag(kFrameTag)) frame->setVisible(false);
    engine::Label* label = statusLabel();
    if (!label) return;
    label->setString(kFailedText);
    label->setVisible(true);
    createImageReloadButton();
}

// The frame shares the picture's centre and is a tenth larger each way. With W 600, H 1000 and pw
// 400 it measures 440 by 308, and its corner lies at (80, 586).
void QuizMedia::placeFrame(float pw) {
    const float W = visible().width, H = visible().height;
    const float fw = kFrameMargin * pw, fh = kFrameMargin * kPictureHeight * H;
    const engine::Vec2 corner((W - fw) / 2, kMediaY * H - fh / 2);
    if (engine::Node* frame = screen->getChildByTag(kFrameTag)) {
        frame->setContentSize(engine::Size(fw, fh));
        frame->setPosition(corner);
        frame->setVisible(true);
        return;
    }
    if (auto* frame = engine::LayerColor::create(kFrameColour, fw, fh)) {
        frame->setPosition(corner);
        // Z-order 0 keeps the frame behind the picture, which is added at 1.
        screen->addChild(frame, 0, kFrameTag);
    }
}

// The button covers the status text as its child, so it disappears with the label. While the label
// shows the loading text, createImageUI hides the button separately.
void QuizMedia::createImageReloadButton() {
    engine::Label* label = statusLabel();
    if (!label) return;
    const engine::Size size = label->getContentSize();
    if (auto* retry = dynamic_cast<engine::ControlButton*>(label->getChildByTag(kRetryTag))) {
        retry->setPreferredSize(size);
        retry->setPosition(size.width / 2, size.height / 2);
        retry->setVisible(true);
        return;
    }
    auto* retry = engine::ControlButton::create();
    if (!retry) return;
    retry->setPreferredSize(size);
    retry->setPosition(size.width / 2, size.height / 2);
    retry->addTargetWithActionForControlEvents(
        [this](engine::Ref*, engine::ControlEvent) { reloadImageTouchDown(); },
        engine::ControlEvent::TOUCH_DOWN);
    label->addChild(retry, 0, kRetryTag);
}

// A tap during a running download is dropped, which leaves the views as they are. Any other tap
// goes through createImageUI again: loading text, disk check, download.
void QuizMedia::reloadImageTouchDown() {
    if (isLoading(question.imagepath, question.imagename)) return;
    createImageUI();
}

void QuizMedia::createGeQuUI() {
    if (!isSong(question.imagename)) {
        hideSongViews();
        return;
    }
    if (fileExists()) {
        updateGeQuUI();
        loadNextLevelFile();
        return;
    }
    // No player until there is something to play.
    hideSongViews();
    download(question);
}

// Views from an earlier song are shown again, not rebuilt. The player also appears after a
// download that brought no file; it then stays silent, and a tap on it leads to the failure toast.
void QuizMedia::updateGeQuUI() {
    if (!isSong(question.imagename)) return;
    const engine::Vec2 at(visible().width / 2, kMediaY * visible().height);
    for (const SongView& v : kSongViews) {
        if (engine::Node* view = screen->getChildByTag(v.tag))
            view->setVisible(true);
        else
            popup::addSprite(screen, v.image, at, v.z, v.tag);
    }
    if (engine::Node* play = screen->getChildByTag(kPlayTag))
        play->setVisible(true);
    else
        popup::addButton(
            screen, kPlayImage, "", at, [this](engine::Ref*, engine::ControlEvent) { gequPlayTouchDown(); },
            3, kPlayTag);
    if (fileExists()) playQuestionSong();
}

void QuizMedia::gequPlayTouchDown() {
    AppSoundUtil::playSound(kClick);
    // The disk check comes first, so playQuestionSong runs only for a file that exists. A missing
    // file and one that does not load end in the same toast.
    if (!fileExists() || !playQuestionSong()) PubToastUtil::showToast(kSongFailedText);
}

bool QuizMedia::playQuestionSong() {
    const std::string path = localPath(question);
    playGeQu(path);
    // Only an open device loads the song, so only then can a file be found
    // not to play; kept, it would never be fetched again.
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (!audio->isDeviceOpen() || audio->loadedMusicPath() == files()->fullPathForFilename(path)) return true;
    letGoOfFile("song", "does not load");
    return false;
}

void QuizMedia::letGoOfFile(const char* kind, const char* fault) {
    const char *folder = question.imagepath.c_str(), *file = question.imagename.c_str();
    // The names come from the content and the backend: only where a download may write is removed.
    if (!NetInputCheck::isSafeMediaPath(question.imagepath, question.imagename)) {
        engine::logWarn("quiz %s %s%s %s; kept: no download may write there", kind, folder, file, fault);
        return;
    }
    engine::logWarn("quiz %s %s%s %s; removed", kind, folder, file, fault);
    files()->removeFile(localPath(question));
}

void QuizMedia::playGeQu(const std::string& path) {
    AppSoundUtil::stopMusic();
    AppSoundUtil::playMusicWithPath(path);
}

// Only fetches and touches no views. An id of 0 or less, or an empty name, means there is nothing
// to fetch.
void QuizMedia::loadNextLevelFile() {
    if (!next) return;
    const SubjectInfo ahead = next();
    if (ahead.id <= 0 || ahead.imagename.empty()) return;
    if (files()->isFileExist(localPath(ahead))) return;
    download(ahead);
}

void QuizMedia::dataRequestCompletedForFileLoad(const std::string& folder, const std::string& file) {
    // Only an end of a download started here counts: a second end of one
    // file (an earlier visit's transfer) must not play a song over again.
    if (loading.erase(keyOf(folder, file)) == 0) return;
    // Checked after the key is erased, so a file that ends after the answer can be requested again
    // later.
    if (passed) return;
    // A file fetched ahead normally stops here: it stays on disk until its question comes up.
    if (folder != question.imagepath || file != question.imagename) return;
    updateImageUI();
    updateGeQuUI();
    loadNextLevelFile();
}

void QuizMedia::questionPassed() {
    passed = true;
    stopSong();
}

// The check leaves other music playing when the question is not a song.
void QuizMedia::stopSong() {
    if (isSong(question.imagename)) AppSoundUtil::stopMusic();
}

void QuizMedia::leave() {
    fileListener.release();
    loading.clear();
    left = true;
    stopSong();
}

void QuizMedia::enter() {
    if (!left) return;
    left = false;
    // A passed question shows nothing more; the next one asks for itself.
    if (passed) return;
    createImageUI();
    createGeQuUI();
}
