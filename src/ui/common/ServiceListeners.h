#pragma once

#include "core/ListenerSlot.h"

class PubHttpRequestUtilDelegate;
class PubWXLoginAdapterDelegate;
class RewardVideoUtilDelegate;
class InterstitialUtilDelegate;

// The listener slots of the game's services, for a screen or popup to hold
// as members: claim() before each request or show, release() in onExit.
//
//   ListenerSlot<RewardVideoUtilDelegate> video = rewardVideoListener(this);
//   ...  video.claim(); RewardVideoUtil::getInstance()->showVideoReward();
//   void onExit() override { video.release(); LayerColor::onExit(); }
ListenerSlot<PubHttpRequestUtilDelegate> backendAnswerListener(PubHttpRequestUtilDelegate* owner);
ListenerSlot<PubHttpRequestUtilDelegate> backendFileListener(PubHttpRequestUtilDelegate* owner);
ListenerSlot<PubWXLoginAdapterDelegate> weiXinLoginListener(PubWXLoginAdapterDelegate* owner);
ListenerSlot<RewardVideoUtilDelegate> rewardVideoListener(RewardVideoUtilDelegate* owner);
ListenerSlot<InterstitialUtilDelegate> interstitialListener(InterstitialUtilDelegate* owner);

// The backend client's toasts (a refused coin event, how a WeChat binding
// ended) shown as the game's toasts; the app sets this once at launch.
void showBackendToasts();
