// A channel status file body as any text: loading never goes wrong, and what is loaded, written
// and loaded again writes the same text.
#include "chstatus/chmodify.h"
#include "chstatus/cst_format.h"
#include "fuzz/fuzz_check.h"

#include <string>
#include <string_view>

namespace {

void load_and_check(std::string_view body) {
    // As the modifier's reset leaves it (the default output with the word length family 0).
    OutStateT out{};
    ChModify_DefaultOut(out);
    Cst_Read(out, body);
    std::string once;
    Cst_Write(out, once);
    OutStateT again{};
    ChModify_DefaultOut(again);
    FUZZ_CHECK(Cst_Read(again, once));
    std::string twice;
    Cst_Write(again, twice);
    if (once != twice) std::fprintf(stderr, "written once:\n%s\nwritten again:\n%s\n", once.c_str(), twice.c_str());
    FUZZ_CHECK(once == twice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // The whole, and the body after the comment's 0 byte as the file commands read it.
    load_and_check(file);
    if (size_t zero = file.find('\0'); zero != std::string_view::npos) load_and_check(file.substr(zero + 1));
    return 0;
}
