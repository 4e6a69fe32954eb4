#pragma once

#include <new>
#include <utility>

namespace engine {

// Intrusive reference count. A new object starts at one reference, owned by
// whoever made it; autorelease() hands that reference to the pool, which
// gives it back at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Destroys the object when the last reference goes.
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

// create() for classes whose init() is reachable from here.
template <typename T, typename... Args>
T* createRef(Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object && object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// Declares `static T* create()` inside class T: new, init(), autorelease, or
// null when init() fails. Works with a protected or private init().
#define ENGINE_CREATE_FUNC(T)               \
    static T* create() {                    \
        T* object = new (std::nothrow) T(); \
        if (object && object->init()) {     \
            object->autorelease();          \
            return object;                  \
        }                                   \
        delete object;                      \
        return nullptr;                     \
    }
