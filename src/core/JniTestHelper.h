#pragma once

// Entries the host calls into the library, on any thread. Each copies what
// it is given and hands the work to the main thread (at once when called
// there, at the start of the next frame otherwise). A text is taken whole,
// NUL bytes included; the const char* forms are for callers of our own and
// count null as "".

#include <string>

// WeChat's authorization code; null or empty when the player did not authorize.
void winXinLoginOnResp(const std::string& code);
void winXinLoginOnResp(const char* code);

// The advertising networks' progress. A finished video is rewarded only for
// the text "1"; null counts as "".
void gdtRewardVideoWillShow();
void gdtRewardVideoFinished(const std::string& result);
void gdtRewardVideoFinished(const char* result);
void budRewardVideoWillShow();
void budRewardVideoFinished(const std::string& result);
void budRewardVideoFinished(const char* result);
void gdtInterstitialWillShow();
void gdtInterstitialFinished();
void budScreenVideoWillShow();
void budScreenVideoFinished();
// The host wants the next rewarded video preloaded.
void requestNextRewardVideo();
