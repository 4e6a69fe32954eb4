#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

// A stand-in for the host application: the methods it is told to provide
// are registered on the engine's host bridge, every call to them is
// recorded, and text methods return scripted values. Unregisters what it
// registered when it goes.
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
    void withdraw(const std::string& className, const std::string& method, const std::string& signature);

    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& method) const;
    size_t count(const std::string& method) const { return callsTo(method).size(); }
    void clearCalls();

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<Key, std::string> returns_;
    std::vector<Key> provided_;
};

}  // namespace testsupport
