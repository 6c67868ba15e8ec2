// A document file that reaches up into a function: the layer check must refuse it.
#include "base/file_state.h"
#include "analyser/recording_document.h"
