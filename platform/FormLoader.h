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
#include <string_view>

class TForm;

// Throws ELoadError, whose message gives the source name and line, for a syntax error or an
// unknown class, property, value, component or handler.
void LoadFormDescription(TForm& form, std::string_view text, std::string_view sourceName);
