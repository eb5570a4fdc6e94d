/*
 * Keeps one record of the effect's strings and its two class functions, plus an atomic flag that
 * says whether the record was filled. RegisterEffect fills the record and then raises the flag;
 * CheckRegistered looks only at the flag and ends the process while it is down.
 * ReleaseRegistration empties the strings at unload and leaves the flag and the class functions
 * alone.
 */
#include "plugin/EffectRegistration.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr const char* NotRegisteredMessage = "YOu have not called RegisterEffect";

std::atomic<bool> registered{false};

}  // namespace

TEffectRegistration& EffectRegistration() {
  // Function-local, so it exists before the load step registers, whatever the order of
  // initialisation of the library's files.
  static TEffectRegistration registration;
  return registration;
}

bool EffectRegistered() { return registered.load(std::memory_order_acquire); }

void RegisterEffect(const std::string& name, const std::string& description,
                    const std::string& helpFile, const std::string& propertiesName,
                    const std::string& effectCLSID, const std::string& propertiesCLSID,
                    TEffectClass effectClass, TEditorClass editorClass) {
  TEffectRegistration& r = EffectRegistration();
  r.Name = name;
  r.Description = description;
  r.HelpFile = helpFile;
  r.PropertiesName = propertiesName;
  r.EffectCLSID = effectCLSID;
  r.PropertiesCLSID = propertiesCLSID;
  r.EffectClass = effectClass;
  r.EditorClass = editorClass;
  // Stored last, with release order: a thread that sees true through the acquire load in
  // EffectRegistered also sees the fields written above.
  registered.store(true, std::memory_order_release);
}

void CheckRegistered() {
  // The other path ends the process, so code after a CheckRegistered call can rely on the flag.
  if (EffectRegistered()) return;
#if defined(_WIN32)
  MessageBoxA(nullptr, NotRegisteredMessage, nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
#else
  std::fprintf(stderr, "%s\n", NotRegisteredMessage);
  std::fflush(stderr);
  std::exit(1);
#endif
}

void ReleaseRegistration() {
  TEffectRegistration& r = EffectRegistration();
  for (std::string* text : {&r.Name, &r.Description, &r.HelpFile, &r.PropertiesName, &r.EffectCLSID,
                            &r.PropertiesCLSID}) {
    // Swapping with a temporary hands over the heap storage, which clear() may keep.
    std::string().swap(*text);
  }
}
