#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

// Named events with optional attributes. Without a sink they go to the log.
class Analytics {
public:
    using Attributes = std::map<std::string, std::string>;
    using Sink = std::function<void(const std::string& name, const Attributes& attributes)>;

    static void setSink(Sink sink);
    static void event(const std::string& name);
    static void event(const std::string& name, const Attributes& attributes);
};

}  // namespace engine
