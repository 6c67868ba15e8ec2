// The modifier's output channel status as a document: the channel status file (".cst").
#pragma once

#include "document/document_kind.h"
#include "platform/types.h"

#include <cstdint>

extern const DocumentKind kChannelStatusDocument;

// The modifier's stop check: with unsaved output (CstNotSaved) and SafeMode, the save question;
// 0 when the user cancelled it or the save did not happen.
uint16_t Stop_ChModify(HWND hWnd);
