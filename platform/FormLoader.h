#pragma once
// Builds a form from a stored description. The text format, by example:
//
//   object EditForm: TEditForm          // the root: the form itself
//     Caption = 'Editor'                // strings in quotes, '' for a quote
//     ClientWidth = 560                 // integers, also $00F8F0F8
//     Font.Style = [fsBold]             // sets
//     OnCreate = FormCreate             // a handler registered on the form
//     object Knob1: TRubberKnob         // children in creation (= drawing) order
//       Wedge = 0.142857149             // floats
//       Labels = ('Min' 'Max')          // string lists
//       MainImage = iKnob               // another component, by name, resolved after all exist
//     end
//     object iKnob: TImage
//       Picture = 'knob.bmp'            // replaced by {424D...} (the file's bytes) when packed
//     end
//   end
//
// Every component is owned by the form; controls get the enclosing control as parent. While
// loading, each component reports Loading(); Loaded() runs on all of them at the end.
#include <memory>
#include <string_view>

class TForm;

// A description read into its objects and properties, kept apart from any form: immutable once
// parsed, so any number of forms, on any threads, load from one. Its pictures are read from
// their bytes the first time a form asks for them, once, and shared from then on.
struct TFormDescription;

// Throws ELoadError, with the source name and line, for a syntax error.
std::shared_ptr<const TFormDescription> ParseFormDescription(std::string_view text,
                                                             std::string_view sourceName);

// Creates the described components in form. Throws ELoadError, whose message gives the source
// name and line, for an unknown class, property, value, component or handler, or a bad picture.
void LoadFormDescription(TForm& form, const TFormDescription& description);

// Both steps on text read afresh.
void LoadFormDescription(TForm& form, std::string_view text, std::string_view sourceName);
