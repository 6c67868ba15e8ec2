// The kind of a file by its name.
#include "document/document_kind.h"

#include <cstring>
#include <strings.h>

bool Has_KindExtension(const DocumentKind& kind, const std::string& path) {
    const size_t n = std::strlen(kind.extension);
    return path.size() >= n && !strcasecmp(path.c_str() + path.size() - n, kind.extension);
}
