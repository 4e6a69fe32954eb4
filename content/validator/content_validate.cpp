// content_validate <db> [<res dir> [<media dir>]]: prints every broken content
// rule and exits non-zero when there is one.
#include <cstdio>

#include "ContentValidator.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: content_validate <db> [<res dir> [<media dir>]]\n");
        return 2;
    }
    content::ValidationOptions options;
    options.resDir = argc > 2 ? argv[2] : "";
    options.mediaDir = argc > 3 ? argv[3] : "";
    auto issues = content::ContentValidator::validate(argv[1], options);
    for (const auto& issue : issues) {
        std::printf("%s\n", issue.message().c_str());
    }
    if (!issues.empty()) {
        std::printf("%zu problem(s) found\n", issues.size());
        return 1;
    }
    std::printf("content ok\n");
    return 0;
}
