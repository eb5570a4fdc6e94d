#include "host/Commands.h"
namespace quorvel {
int RunEditor(const TQuorvelLibrary&, const TEditorCommandOptions&) { return 1; }
}
