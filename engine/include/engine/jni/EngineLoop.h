#pragma once

#include <jni.h>

#include <functional>
#include <memory>

#include "engine/base/Application.h"

namespace engine::jni {

using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

// Binds the natives of the engine's Java loop class, through which a Java
// host starts the application and drives its frames, all on one thread of
// its choosing, which becomes the main thread:
//   static native int[] nativeGLContextAttrs();
//   static native boolean nativeStart(int widthPixels, int heightPixels,
//                                     String resourceDir, String writableDir);
//   static native void nativeFrame(float seconds);
//   static native void nativePause();
//   static native void nativeResume();
// nativeGLContextAttrs gives the application's GL attributes for the host's
// view, which it configures before the view exists (red, green, blue, alpha,
// depth, stencil bits, multisampling count; null for the platform's own).
// nativeStart creates the application with the factory, unless the
// attributes did, and launches it (a second start replaces the first).
// Returns how many natives it bound.
size_t registerEngineLoop(JNIEnv* env, jclass loopClass, const char* className, ApplicationFactory factory);

}  // namespace engine::jni
