#include "host/Commands.h"
namespace quorvel {
int RunDemo(const TQuorvelLibrary&, const TDemoCommandOptions&) { return 1; }
}
