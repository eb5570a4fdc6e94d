// The effect unit's part of loading: registers the library's one effect and its editor form.
#include "editor/QuorvelEditForm.h"
#include "effect/Quorvel.h"
#include "plugin/EffectRegistration.h"

void InitializeEffectUnit() {
  RegisterEffect("Quorvel", "Quorvil", "quorvel.htm", "Quorvel_Settings",
                 "{5D2A7C40-93F1-4B6E-8A15-2C6E0F9B3D70}", "{5D2A7C41-93F1-4B6E-8A15-2C6E0F9B3D70}",
                 TQuorvel::Create, TQuorvelEditForm::Create);
}
