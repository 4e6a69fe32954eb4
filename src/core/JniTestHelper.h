#pragma once

// Entries the host calls into the library, on any thread. Each copies what
// it is given and hands the work to the main thread (at once when called
// there, at the start of the next frame otherwise).

// WeChat's authorization code; null or empty when the player did not authorize.
void winXinLoginOnResp(const char* code);

// The advertising networks' progress. A finished video is rewarded only for
// the text "1"; null counts as "".
void gdtRewardVideoWillShow();
void gdtRewardVideoFinished(const char* result);
void budRewardVideoWillShow();
void budRewardVideoFinished(const char* result);
void gdtInterstitialWillShow();
void gdtInterstitialFinished();
void budScreenVideoWillShow();
void budScreenVideoFinished();
// The host wants the next rewarded video preloaded.
void requestNextRewardVideo();
