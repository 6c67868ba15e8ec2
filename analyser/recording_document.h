// The analyser's recording as a document: the error and level file (".erl") of the analyser and
// the file viewer.
#pragma once

#include "analyser/erl_format.h"
#include "document/document_kind.h"
#include "platform/types.h"

extern const DocumentKind kRecordingDocument;

// Load_ErlData, then the recording is stopped and browsable: Start and Stop disabled, Reset
// enabled, the graph and the current step redrawn.
void Read_ErlData(const ByteSource& next);

// The one-page statistics report of the recording, after the save question for unsaved data.
void Print_Statistics(HWND hWnd);
