#pragma once

#include <functional>
#include <utility>

// "Be this service's listener while I am shown." A screen or popup holds one
// per service slot it uses: claim() just before a request or show, release()
// when it leaves (onExit) or goes away. Releasing clears the service's slot
// only while it still names the owner: a screen pushed over it may have
// registered since, and must keep hearing its answers.
template <typename Listener>
class ListenerSlot {
public:
    using Getter = std::function<Listener*()>;
    using Setter = std::function<void(Listener*)>;

    ListenerSlot(Getter getter, Setter setter, Listener* owner)
        : get_(std::move(getter)), set_(std::move(setter)), owner_(owner) {}
    ~ListenerSlot() { release(); }
    ListenerSlot(ListenerSlot&& other) noexcept
        : get_(std::move(other.get_)), set_(std::move(other.set_)), owner_(other.owner_) {
        other.owner_ = nullptr;
    }
    ListenerSlot(const ListenerSlot&) = delete;
    ListenerSlot& operator=(const ListenerSlot&) = delete;
    ListenerSlot& operator=(ListenerSlot&&) = delete;

    void claim() {
        if (owner_) set_(owner_);
    }
    void release() {
        if (owner_ && isHeld()) set_(nullptr);
    }
    bool isHeld() const { return owner_ && get_() == owner_; }
    Listener* owner() const { return owner_; }

private:
    Getter get_;
    Setter set_;
    Listener* owner_;
};
