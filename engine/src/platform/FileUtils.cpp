/*
 * Finds files under a resource root and a list of search folders, reads them whole, and writes
 * files so that a reader meets either the old content or the new. Lookups go through
 * fullPathForFilename, which tries the search folders in order and then the root. Writing and
 * creating folders skip that lookup and take the path as given, so a relative one is relative to
 * the working directory. Stored folders end in a slash, and the joins below rely on it.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

FileUtils* g_instance = nullptr;

// An empty path stays empty rather than turning into "/", the filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat follows symbolic links, so a link to a regular file counts as a file.
bool statIs(const std::string& path, mode_t kind) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IFMT) == kind;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
std::string parentFolder(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take only part of the data or be interrupted by a signal, so this goes on from where
// it stopped.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A name nobody else is using in the target's folder; O_EXCL settles races.
int openTemporary(const std::string& target, std::string& tmpPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id separates processes and the counter separates threads, giving names like
        // "save.dat.tmp.1234.0". Staying in the target's folder keeps the later rename on one
        // filesystem.
        tmpPath = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is worth another attempt; other errors go back to the caller with
        // errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    resourceRoot_ = withSlash(path);
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(withSlash(path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (auto& p : paths) addSearchPath(p);
}

// The root is applied at lookup time, so changing it later also moves the relative search folders.
std::string FileUtils::resolve(const std::string& folder) const {
    return isAbsolutePath(folder) ? folder : resourceRoot_ + folder;
}

// An absolute name comes back without a check that it exists, which is why isFileExist tests the
// result again. For a relative name the first match wins, so an earlier search folder hides the
// same file in later ones.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return filename;
    for (auto& folder : searchPaths_) {
        std::string candidate = resolve(folder) + filename;
        if (statIs(candidate, S_IFREG)) return candidate;
    }
    std::string candidate = resourceRoot_ + filename;
    if (statIs(candidate, S_IFREG)) return candidate;
    return "";
}

// An empty path becomes "./", the working directory.
void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path.empty() ? "." : path);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    return statIs(full, S_IFREG);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (isAbsolutePath(path)) return statIs(path, S_IFDIR);
    for (auto& folder : searchPaths_) {
        if (statIs(resolve(folder) + path, S_IFDIR)) return true;
    }
    return statIs(resourceRoot_ + path, S_IFDIR);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    if (statIs(path, S_IFDIR)) return true;
    // Walk the path, creating each missing level.
    size_t pos = 0;
    // For "a/b/c" the levels are "a", "a/b" and "a/b/c". Searching from pos + 1 steps over a
    // leading slash, and the last round has pos at npos, which makes level the whole path.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string level = path.substr(0, pos);
        if (level.empty() || statIs(level, S_IFDIR)) continue;
        // EEXIST is accepted because someone else may have created the folder since the check. If
        // a plain file has that name, the final statIs reports it.
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            logWarn("cannot create folder %s: %s", level.c_str(), std::strerror(errno));
            return false;
        }
    }
    return statIs(path, S_IFDIR);
}

// On failure out is left empty, never half filled.
bool FileUtils::readFile(const std::string& filename, std::vector<char>& out) const {
    out.clear();
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return false;
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor, so it describes the very file about to be read; opening a
    // folder for reading can succeed.
    if (::fstat(fd, &st) != 0 || (st.st_mode & S_IFMT) != S_IFREG) {
        ::close(fd);
        return false;
    }
    // Only a hint: the loop reads until the end, so the size may change meanwhile.
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

// An empty result can mean an empty file or a failed read; readFile tells them apart.
std::vector<char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<char> data;
    readFile(filename, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<char> data;
    readFile(filename, data);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<char>& data, const std::string& fullPath) const {
    return writeBytesToFile(data.data(), data.size(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeBytesToFile(text.data(), text.size(), fullPath);
}

// Writes a temporary file, flushes it to disk, then renames it over the target. Flushing before
// the rename keeps a crash from leaving the new name with incomplete content. When a step up to
// the rename fails, the temporary file is removed and the old target stays.
bool FileUtils::writeBytesToFile(const char* data, size_t size, const std::string& fullPath) const {
    if (fullPath.empty() || fullPath.back() == '/') return false;
    std::string tmpPath;
    int fd = openTemporary(fullPath, tmpPath);
    if (fd < 0) {
        logWarn("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // Saved because close and unlink may overwrite errno before it is logged.
    int savedErrno = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmpPath.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmpPath.c_str());
        logWarn("cannot write %s: %s", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself survive a power cut; a failure here changes nothing we could undo.
    int dirFd = ::open(parentFolder(fullPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// A relative name deletes the first match in search order. Folders are not removed, since unlink
// refuses them.
bool FileUtils::removeFile(const std::string& path) const {
    std::string full = isAbsolutePath(path) ? path : fullPathForFilename(path);
    if (full.empty()) return false;
    return ::unlink(full.c_str()) == 0;
}

}  // namespace engine
