#pragma once

#include <string>
#include <vector>

namespace engine {

// Finds resources through an ordered list of search paths and reads and
// writes files. Relative search paths resolve under the resource root; the
// root itself is searched last.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets every setting; the next getInstance() starts from scratch.
    static void destroyInstance();

    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }

    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing match along the search paths; an absolute path is
    // returned as it is; empty when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;

    // Always ends with "/". Defaults to the current folder.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return writablePath_; }

    // Resource names and absolute paths alike.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    // With parents; true when the folder exists afterwards.
    bool createDirectory(const std::string& path) const;

    // The whole file; false (and out empty) when it cannot be read.
    bool readFile(const std::string& filename, std::vector<char>& out) const;
    std::vector<char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Replaces the file atomically: a temporary file in the same folder is
    // written and synced, then renamed over the old one. On any failure the
    // old file stays as it was.
    bool writeDataToFile(const std::vector<char>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeBytesToFile(const char* data, size_t size, const std::string& fullPath) const;

    bool removeFile(const std::string& path) const;

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

private:
    FileUtils() = default;
    std::string resolve(const std::string& folder) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_ = "./";
};

}  // namespace engine
