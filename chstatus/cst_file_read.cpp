// The framing of a channel status file read from a stream, with its bounds.
#include "chstatus/cst_file_read.h"

#include <cerrno>

namespace {

// A CR goes only when an LF directly follows: "a\r\r\n" becomes "a\r\n", and a lone CR stays.
std::string lf_lines(const std::string& body) {
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) out += body[i];
    return out;
}

} // namespace

CstFileRead Cst_ReadFile(std::FILE* f) {
    CstFileRead r;
    int b;
    // Characters past the limit are still consumed, so the body starts right after the 0 byte.
    while ((b = std::fgetc(f)) > 0)
        if (r.comment.size() < kCstCommentPlace) r.comment += char(b);
    r.zero = b == 0;
    std::string body;
    char chunk[4096];
    for (size_t got; r.zero && body.size() < kCstBodyMax && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        body.append(chunk, got);
    // EIO stands in for an unset errno, since 0 would mean no error.
    if (std::ferror(f)) r.error = errno ? errno : EIO;
    r.body = lf_lines(body);
    return r;
}
