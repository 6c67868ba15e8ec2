// A fresh Windows directory per test: KIV1_WINDIR points at a temporary directory that is removed
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Makes a private directory with mkdtemp and exports its path as KIV1_WINDIR, so each test reads
// and writes its own KIV1.INI until the destructor unsets the variable and deletes the tree. The
// variable belongs to the whole process, so two objects must not be alive together: the later one
// takes over the setting, and whichever ends first unsets it for both.
class TempWindir {
public:
    TempWindir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv1-shell-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) dir_ = made;
        setenv("KIV1_WINDIR", dir_.c_str(), 1);
    }
    ~TempWindir() {
        unsetenv("KIV1_WINDIR");
        // The error_code overload reports a failed removal instead of throwing, and an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempWindir(const TempWindir&) = delete;
    TempWindir& operator=(const TempWindir&) = delete;

    std::string ini() const { return dir_ + "/KIV1.INI"; }
    void write_ini(const std::string& bytes) const {
        std::ofstream(ini(), std::ios::binary) << bytes;
    }
    std::string read_ini() const { return read_file(ini()); }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};
