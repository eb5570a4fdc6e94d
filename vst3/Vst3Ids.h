#pragma once
// The class ids of the plug-in's two classes. Hosts keep them in their sessions: never change
// them. As text (the four words in hex, as hosts print a class id on every platform):
//   processor  5C069F2E5B864EF396077F2EC9C3BD63
//   controller 1564B248B7374CB895D86E5C4C47FFC1
#include <travesty/base.h>

namespace vst3ids {

inline constexpr v3_tuid Processor = V3_ID(0x5C069F2E, 0x5B864EF3, 0x96077F2E, 0xC9C3BD63);
inline constexpr v3_tuid Controller = V3_ID(0x1564B248, 0xB7374CB8, 0x95D86E5C, 0x4C47FFC1);

}  // namespace vst3ids
