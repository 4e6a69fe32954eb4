#include "support/TestCertificates.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

TestCertificates::TestCertificates() {
    const std::string d = dir_.path();
    caFile_ = d + "ca.pem";
    certFile_ = d + "server.pem";
    keyFile_ = d + "server.key";
    // The same script developers use, so it stays working. The folder comes
    // from mkdtemp: nothing in it needs quoting beyond the quotes.
    std::string command = std::string("'") + ZQFZ_SOURCE_DIR + "/tools/devserver/make-dev-cert' '" + d +
                          "' >'" + d + "make-dev-cert.log' 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::ifstream log(d + "make-dev-cert.log");
        error_ = "make-dev-cert failed:\n" +
                 std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        return;
    }
    ok_ = true;
}

}  // namespace testsupport
