#pragma once

#include <functional>
#include <set>
#include <string>

#include "core/ListenerSlot.h"
#include "data/ContentRecords.h"
#include "engine/base/Size.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class PubHttpRequestUtilDelegate;

// The picture or song of a quiz question on the play screen: the file is
// fetched from the picture store into the writable folder once and kept;
// while a picture loads a status text stands in its place, a failure offers
// a retry, a song gets a small player once its file is there. Once the
// current file is in place the next question's file is fetched ahead.
//
// The play screen owns one and hands it its file-download ends. The views
// are children of the screen, made the first time a question needs them and
// hidden whenever the current question does not show them.
class QuizMedia {
public:
    // The next question's record, for the fetch ahead.
    using NextQuestion = std::function<SubjectInfo()>;

    QuizMedia(engine::Node* screen, PubHttpRequestUtilDelegate* listener, NextQuestion next);

    static bool isPicture(const std::string& imagename);
    static bool isSong(const std::string& imagename);
    static std::string localPath(const SubjectInfo& question);
    static std::string downloadUrl(const SubjectInfo& question);

    // A new question comes up: what follows is about it.
    void setQuestion(const SubjectInfo& question);
    const SubjectInfo& getQuestion() const { return question; }

    void createImageUI();
    void updateImageUI();
    void createImageReloadButton();
    void reloadImageTouchDown();
    void createGeQuUI();
    void updateGeQuUI();
    void gequPlayTouchDown();
    void playGeQu(const std::string& path);
    void loadNextLevelFile();
    // The backend client ended a download, with or without a file.
    void dataRequestCompletedForFileLoad(const std::string& folder, const std::string& file);

    // The answer stands: a song stops, and a download that ends from now on
    // only leaves its file for the question that needs it.
    void questionPassed();
    // The screen leaves (or moves on): no more download ends, no more music.
    void stopSong();
    // Also when a screen is pushed over it: what ends meanwhile is told to
    // nobody, so nothing is waited for any longer.
    void leave();
    // Back after leave(): a question still shown asks again for what it lacks.
    void enter();

    bool isLoading(const std::string& folder, const std::string& file) const;

    static constexpr int kRetryTag = 10;
    static constexpr int kPictureTag = 13;
    static constexpr int kFrameTag = 16;
    static constexpr int kSongBackgroundTag = 19;
    static constexpr int kDiscTag = 20;
    static constexpr int kDiscLightTag = 21;
    static constexpr int kPlayTag = 22;
    static constexpr int kStatusTag = 24;

    static constexpr float kMediaY = 0.74f;         // centre of every view, as a part of H
    static constexpr float kPictureHeight = 0.28f;  // as a part of H
    static constexpr float kFrameMargin = 1.1f;

    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kFailedText = "图片加载失败，请点击重试";
    static constexpr const char* kSongFailedText = "歌曲加载失败，请返回重试";

private:
    bool fileExists() const;
    // Starts the download of a file unless one of it is under way here.
    void download(const SubjectInfo& of);
    void showPictureFailure();
    // Plays the question's song; false when the file is there but does not load.
    bool playQuestionSong();
    // A file of the question that cannot be used, removed so that it is fetched anew.
    void letGoOfFile(const char* kind, const char* fault);
    void placeFrame(float pictureWidth);
    void hidePictureViews();
    void hideSongViews();
    engine::Label* statusLabel() const;
    engine::Size visible() const;

    engine::Node* screen;
    ListenerSlot<PubHttpRequestUtilDelegate> fileListener;
    NextQuestion next;
    SubjectInfo question;
    bool passed = false;
    bool left = false;
    // Files whose download this screen started and that have not ended, as folder + file.
    std::set<std::string> loading;
};
