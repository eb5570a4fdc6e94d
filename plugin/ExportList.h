#pragma once
// The library's 23 entry points, listed once: ordinal, result, name after the "Delphi" prefix and
// arguments. The library's declarations, the module-definition file and the Linux version script
// (the build reads the ordinals and names from the lines below), the hosts' function table and the
// export-table test all come from this list.
#include <cstdint>

#if defined(_WIN32)
#define QUORVEL_STDCALL __stdcall
#else
#define QUORVEL_STDCALL
#endif

// An X-macro: extern "C" declarations and named struct members cannot come from a constexpr
// table. X(ordinal, result, name, (arguments)); one export a line, in ordinal order.
#define QUORVEL_EXPORT_LIST(X)                                                                     \
  X(1, std::int32_t, Transform,                                                                    \
    (void* effect, const void* input, std::int32_t frames, void* output, std::int32_t passThrough, \
     std::int32_t* outCount))                                                                      \
  X(2, std::int32_t, DestroyEditor, (void* effect))                                                \
  X(3, std::int32_t, FocusEditor, (void* effect))                                                  \
  X(4, std::int32_t, ConnectEditor, (void* effect, void* editor))                                  \
  X(5, std::int32_t, CreateEditor,                                                                 \
    (std::int32_t unused, std::intptr_t parentWindow, std::intptr_t * windowHandle,                \
     void** editor))                                                                               \
  X(6, std::int32_t, GetEditorSize, (std::int32_t * width, std::int32_t * height))                 \
  X(7, float, GetParameter, (void* effect, std::int32_t index))                                    \
  X(8, std::int32_t, SetParameter, (void* effect, std::int32_t index, float value))                \
  X(9, std::int32_t, FreeEffect, (void* effect))                                                   \
  X(10, void*, CreateEffect, ())                                                                   \
  X(11, std::int32_t, GetMaxBufferSize, (void* effect, std::int32_t size, std::int32_t* result))   \
  X(12, std::int32_t, SetOutputFormat, (void* effect, const void* format))                         \
  X(13, std::int32_t, SetInputFormat, (void* effect, const void* format))                          \
  X(14, std::int32_t, CheckTransform, (void* effect, const void* inFormat, const void* outFormat)) \
  X(15, std::int32_t, CheckOutputFormat, (void* effect, const void* format))                       \
  X(16, std::int32_t, CheckInputFormat, (void* effect, const void* format))                        \
  X(17, std::int32_t, PropertiesName, (char* buffer, std::int32_t maxCount))                       \
  X(18, std::int32_t, EffectHelpFile, (char* buffer, std::int32_t maxCount))                       \
  X(19, std::int32_t, EffectDesc, (char* buffer, std::int32_t maxCount))                           \
  X(20, std::int32_t, EffectName, (char* buffer, std::int32_t maxCount))                           \
  X(21, std::int32_t, PropertiesCLSID, (void* clsid))                                              \
  X(22, std::int32_t, EffectCLSID, (void* clsid))                                                  \
  X(23, std::int32_t, DDXSDKVersion, ())
