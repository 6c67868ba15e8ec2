// The installer's pure work: directory completion, the disk's directory, the bar and the blocks.
#include "installer/installer.h"

#include <gtest/gtest.h>

TEST(InstallPaths, CompleteDirectory) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"C:\\OXA_KIV", "C:\\OXA_KIV\\"},
        {"d:\\a\\b\\", "d:\\a\\b\\"},
        {"OXA", "C:OXA\\"},         // a bare name: MakePath refuses it later
        {"\\OXA", "C:\\OXA\\"},     // the drive in front
        {"E:", "E:"},               // ends in a colon: left as it is
        {"E:\\", "E:\\"},
        {"", "C:"},
        {"1:\\x", "C:1:\\x\\"},     // not a letter
    };
    for (const Case& c : cases) EXPECT_EQ(complete_directory(c.text, 'C'), c.want) << c.text;
}

TEST(InstallPaths, SourceDirectory) {
    struct Case {
        const char* module;
        const char* want;
    } cases[] = {
        {"Z:\\tmp\\disk\\kivsetup", "Z:\\tmp\\disk\\"},
        {"A:\\kivsetup", "A:\\"},
        {"A:kivsetup", "A:\\"},
        {"kivsetup", "D:"},
    };
    for (const Case& c : cases) EXPECT_EQ(source_directory(c.module, 'D'), c.want) << c.module;
}

TEST(InstallPaths, BarWidth) {
    struct Case {
        uint32_t copied, total;
        int want;
    } cases[] = {
        {0, 1000, 0},
        {500, 1000, 200},
        {1000, 1000, 400},
        {10, 0, 400},                        // nothing to copy
        {2000, 1000, 400},                   // more than counted
        {20000000u, 40000000u, 200},         // past 10.7 MB, where 32 bits would overflow
        {4000000000u, 4000000001u, 399},
    };
    for (const Case& c : cases) EXPECT_EQ(bar_width(c.copied, c.total), c.want) << c.copied << "/" << c.total;
}

TEST(InstallPaths, BlockSize) {
    struct Case {
        uint32_t total, want;
    } cases[] = {
        {0, 4096}, {1000, 4096}, {24 * 4096, 4096}, {24 * 4096 + 24, 4097}, {8172384 + 19972, 341348},
    };
    for (const Case& c : cases) EXPECT_EQ(copy_block_size(c.total), c.want) << c.total;
}
