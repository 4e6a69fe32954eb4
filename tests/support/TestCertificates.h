#pragma once

#include <string>

#include "support/TempDir.h"

namespace testsupport {

// A throwaway certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, made by tools/devserver/make-dev-cert in a
// temporary folder. Lets HTTPS tests keep certificate verification on.
class TestCertificates {
public:
    TestCertificates();

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::string& caFile() const { return caFile_; }
    const std::string& certFile() const { return certFile_; }
    const std::string& keyFile() const { return keyFile_; }

private:
    TempDir dir_;
    std::string caFile_;
    std::string certFile_;
    std::string keyFile_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace testsupport
