// Capture devices for tests without a sound card: ALSA's file plugin over its null plugin plays a
// raw file of 32-bit stereo frames at 48 kHz. The configuration is written once per test process
// and ALSA_CONFIG_PATH points ALSA, in this process and in the kivunit it starts, at it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace alsatest {

// "kivtone": a 997 Hz tone at -10 dBFS left, -20 dBFS right, 20 s.
// "kivover": the same tone with five full-scale samples in every 2700 (one level record's period).
// The directory with the files and the configuration lives until the test process ends.
struct FileDevices {
    FileDevices();
    ~FileDevices() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

inline void install_file_devices() {
    static FileDevices devices;
}

inline FileDevices::FileDevices() {
    dir = (std::filesystem::temp_directory_path() / ("kiv1-alsa-" + std::to_string(long(getpid())))).string();
    std::filesystem::create_directories(dir);
    auto write_tone = [&](const std::string& path, bool bursts) {
        const int frames = 48000 * 20;
        std::vector<int32_t> pcm(size_t(frames) * 2);
        const double left = std::pow(10.0, -10 / 20.0), right = std::pow(10.0, -20 / 20.0);
        for (int i = 0; i < frames; ++i) {
            const double s = std::sin(2 * 3.14159265358979323846 * 997.0 * i / 48000.0);
            pcm[2 * size_t(i)] = int32_t(std::lround(2147483647.0 * left * s));
            pcm[2 * size_t(i) + 1] = int32_t(std::lround(2147483647.0 * right * s));
            if (bursts && i % 2700 < 5) pcm[2 * size_t(i)] = pcm[2 * size_t(i) + 1] = 2147483647;
        }
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return;
        fwrite(pcm.data(), sizeof(int32_t), pcm.size(), f);
        fclose(f);
    };
    write_tone(dir + "/tone.raw", false);
    write_tone(dir + "/over.raw", true);
    const std::string conf = dir + "/asound.conf";
    FILE* f = fopen(conf.c_str(), "w");
    if (!f) return;
    fprintf(f, "pcm.null { type null }\n");
    for (const char* name : {"tone", "over"})
        fprintf(f,
                "pcm.kiv%s {\n  type file\n  slave.pcm \"null\"\n  file \"/dev/null\"\n"
                "  infile \"%s/%s.raw\"\n  format \"raw\"\n}\n",
                name, dir.c_str(), name);
    fclose(f);
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

} // namespace alsatest
