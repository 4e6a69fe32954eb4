#include "support/TestCertificates.h"

#include <cstdlib>
#include <fstream>

namespace testsupport {

TestCertificates::TestCertificates() {
    const std::string d = dir_.path();
    caFile_ = d + "ca.pem";
    certFile_ = d + "server.pem";
    keyFile_ = d + "server.key";
    {
        std::ofstream ext(d + "server.ext");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
               "basicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n";
    }
    // The folder comes from mkdtemp: no characters that need quoting beyond the quotes.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string steps[] = {
        "openssl req -x509" + ec + " -keyout '" + d + "ca.key' -out '" + caFile_ +
            "' -days 2 -subj '/CN=zqfz test CA' -addext 'basicConstraints=critical,CA:TRUE'"
            " -addext 'keyUsage=critical,keyCertSign,cRLSign'",
        "openssl req" + ec + " -keyout '" + keyFile_ + "' -out '" + d + "server.csr' -subj '/CN=127.0.0.1'",
        "openssl x509 -req -in '" + d + "server.csr' -CA '" + caFile_ + "' -CAkey '" + d +
            "ca.key' -CAcreateserial -out '" + certFile_ + "' -days 2 -extfile '" + d + "server.ext'",
    };
    for (const auto& step : steps) {
        std::string command = step + " >'" + d + "openssl.log' 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::ifstream log(d + "openssl.log");
            error_ = "openssl failed: " + step + "\n" +
                     std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
            return;
        }
    }
    ok_ = true;
}

}  // namespace testsupport
