#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

// A stand-in for the host application: the methods it is told to provide
// are registered on the engine's host bridge, every call to them is
// recorded, and text methods return scripted values. Unregisters what it
// registered when it goes. A method can be given an action, so that the
// host calls the library's entry points back as a phone's host would.
class FakeHost {
public:
    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<std::string> args;  // a boolean as "true" or "false"
    };

    FakeHost() = default;
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Makes the method exist; a text method answers "" until returns() says otherwise.
    void provide(const std::string& className, const std::string& method, const std::string& signature);
    // Provides a "()Ljava/lang/String;" method answering value.
    void returns(const std::string& className, const std::string& method, const std::string& value);
    // Runs after each recorded call of the method (of any class and signature), on the calling thread.
    void onCall(const std::string& method, std::function<void(const Call&)> action);

    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& method) const;
    size_t count(const std::string& method) const { return callsTo(method).size(); }
    void clearCalls();

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<Key, std::string> returns_;
    std::map<std::string, std::function<void(const Call&)>> actions_;
    std::vector<Key> provided_;
};

}  // namespace testsupport
