#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// One pool for the process; the director drains it at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases what was added before the call; objects autoreleased while
    // draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace engine
