// A fresh directory for one test's files, under the system's temporary
// folder, removed with all it holds when the object goes.
#pragma once

#include <string>

class TempDir {
public:
    // Makes <tmp>/<prefix>-XXXXXX; throws std::runtime_error (naming the
    // pattern and the reason) when it cannot.
    explicit TempDir(const std::string& prefix = "vorlane-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
