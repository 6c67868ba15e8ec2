// A fresh Windows directory per test, shared by the test folders: KIV1_WINDIR points at a
// temporary directory with an empty port map while the object lives; removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TempWindir {
public:
    TempWindir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv1-windir-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
        std::error_code ignored;
        std::filesystem::create_directories(path_ + "/ports", ignored);
        setenv("KIV1_WINDIR", path_.c_str(), 1);
    }
    ~TempWindir() {
        unsetenv("KIV1_WINDIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempWindir(const TempWindir&) = delete;
    TempWindir& operator=(const TempWindir&) = delete;

    const std::string& path() const { return path_; }

    // ports/COMn -> target (a symlink)
    void map_port(int n, const std::string& target) const {
        std::string entry = port_entry(n);
        unlink(entry.c_str());
        [[maybe_unused]] int r = symlink(target.c_str(), entry.c_str());
    }
    // ports/COMn as a file holding text
    void map_port_file(int n, const std::string& text) const {
        std::string entry = port_entry(n);
        unlink(entry.c_str());
        std::ofstream(entry) << text;
    }

    std::string ini() const { return path_ + "/KIV1.INI"; }
    void write_ini(const std::string& bytes) const { std::ofstream(ini(), std::ios::binary) << bytes; }
    std::string read_ini() const { return read_file(ini()); }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string port_entry(int n) const { return path_ + "/ports/COM" + std::to_string(n); }
    std::string path_;
};
