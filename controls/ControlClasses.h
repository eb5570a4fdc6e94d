#pragma once
// Makes the kit's controls known to the form-description loader: TRubberKnob, TRubberLEDButton,
// TBrushedMetal and TPaintedPanel with their published properties. Registers the platform's own
// classes too. Safe to call more than once; call it before the first form is loaded.
void RegisterControlClasses();
