/*
 * Stands in for the host by registering handlers with HostBridge that record every call. provide()
 * makes a method exist, returns() also gives it a string to answer, and onCall() attaches an
 * action. The handlers look up answers and actions at call time, so these can be set or changed
 * after registration. One mutex guards the shared lists and maps.
 */
#include "support/FakeHost.h"

#include <algorithm>

#include "engine/platform/HostBridge.h"

namespace testsupport {

using engine::HostBridge;

// The handlers capture this, so they must be unregistered before the object goes.
FakeHost::~FakeHost() {
    for (auto& [cls, method, sig] : provided_) HostBridge::unregisterMethod(cls, method, sig);
}

void FakeHost::provide(const std::string& className, const std::string& method,
                       const std::string& signature) {
    Key key{className, method, signature};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Providing the same method twice keeps one entry, so it is unregistered once.
        if (std::find(provided_.begin(), provided_.end(), key) == provided_.end()) provided_.push_back(key);
    }
    HostBridge::registerMethod(className, method, signature,
                               [this, key](const std::vector<HostBridge::Arg>& args) {
                                   Call call{std::get<0>(key), std::get<1>(key), std::get<2>(key), {}};
                                   for (auto& a : args) {
                                       call.args.push_back(a.isBool ? (a.flag ? "true" : "false") : a.text);
                                   }
                                   std::function<void(const Call&)> action;
                                   std::string result;
                                   {
                                       std::lock_guard<std::mutex> lock(mutex_);
                                       // Recorded before the action runs, so the action already
                                       // finds its own call in calls().
                                       calls_.push_back(call);
                                       // Answers are matched by class, method and signature, but
                                       // actions by method name alone. Without an answer the
                                       // result is an empty string.
                                       auto it = returns_.find(key);
                                       if (it != returns_.end()) result = it->second;
                                       auto a = actions_.find(std::get<1>(key));
                                       if (a != actions_.end()) action = a->second;
                                   }
                                   // Outside the lock: the action may call the host again.
                                   if (action) action(call);
                                   return result;
                               });
}

void FakeHost::returns(const std::string& className, const std::string& method, const std::string& value) {
    {
        // The lock ends before provide(), which takes the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        returns_[Key{className, method, HostBridge::kString}] = value;
    }
    provide(className, method, HostBridge::kString);
}

void FakeHost::onCall(const std::string& method, std::function<void(const Call&)> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an earlier action for this name. It does not register the method; that still needs
    // provide() or returns().
    actions_[method] = std::move(action);
}

std::vector<FakeHost::Call> FakeHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<FakeHost::Call> FakeHost::callsTo(const std::string& method) const {
    std::vector<Call> out;
    // Walks a copy made by calls(), so no lock is held here and calls arriving meanwhile are not
    // included.
    for (auto& c : calls()) {
        if (c.method == method) out.push_back(c);
    }
    return out;
}

void FakeHost::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the record is emptied; registrations, answers and actions stay in force.
    calls_.clear();
}

}  // namespace testsupport
