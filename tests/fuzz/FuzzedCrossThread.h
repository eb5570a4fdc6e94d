#pragma once
// The host's audio or automation thread setting parameters while the editor is open: a worker
// thread makes the calls while the fuzzer's own thread, the editor's, pumps and clicks it.
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedEditors.h"

namespace crossthread {

// Parameter changes from a worker thread, then the editor's next pump; checks that the editor's
// thread leaves the switch parameters canonical once it has shown the changes.
void SetParameters(TEditorSlot& slot, void* effect, TFuzzInput& in);

}  // namespace crossthread
