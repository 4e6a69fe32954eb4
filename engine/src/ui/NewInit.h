#pragma once

#include <new>

// new, init(), autorelease; null when init() fails. A macro so that it runs
// with the access of the calling member (constructors are protected).
#define ENGINE_NEW_INIT(T)                  \
    ([]() -> T* {                           \
        T* object = new (std::nothrow) T(); \
        if (object && object->init()) {     \
            object->autorelease();          \
            return object;                  \
        }                                   \
        delete object;                      \
        return nullptr;                     \
    }())
