#pragma once
// The one effect class and editor form class the library provides, with its identity strings.
#include <memory>
#include <string>

class TDelphiDirectXPluginBase;
class TForm;

// Class references: a "virtual constructor" for each registered class.
using TEffectClass = std::unique_ptr<TDelphiDirectXPluginBase> (*)();
using TEditorClass = std::unique_ptr<TForm> (*)();

struct TEffectRegistration {
  std::string Name;
  std::string Description;
  std::string HelpFile;
  std::string PropertiesName;
  std::string EffectCLSID;
  std::string PropertiesCLSID;
  TEffectClass EffectClass = nullptr;
  TEditorClass EditorClass = nullptr;
};

// The module's single record; empty until the effect unit registers.
TEffectRegistration& EffectRegistration();
bool EffectRegistered();

void RegisterEffect(const std::string& name, const std::string& description,
                    const std::string& helpFile, const std::string& propertiesName,
                    const std::string& effectCLSID, const std::string& propertiesCLSID,
                    TEffectClass effectClass, TEditorClass editorClass);

// Ends the host process with a message when nothing was registered.
void CheckRegistered();

// Releases the six strings (unload step).
void ReleaseRegistration();

// Defined by the effect unit: runs at library load, after the masking, and registers the effect.
void InitializeEffectUnit();
