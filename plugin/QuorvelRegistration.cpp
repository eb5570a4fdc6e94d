// The library's composition: at load it registers its one effect, the chorus as a DirectX
// plug-in, with the editor form that shows it.
#include "editor/QuorvelEditForm.h"
#include "plugin/EffectRegistration.h"
#include "plugin/Quorvel.h"

void InitializeEffectUnit() {
  RegisterEffect("Quorvel", "Quorvil", "quorvel.htm", "Quorvel_Settings",
                 "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}", "{5D2A7C41-93F1-4B6E-8A15-2C6E0F9B3D70}",
                 TQuorvel::Create, TQuorvelEditForm::Create);
}
