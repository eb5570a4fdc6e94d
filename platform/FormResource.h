#pragma once
// Packed form descriptions, found by the form class's name in capitals: the library's own
// RCDATA resources on Windows, data linked into the library elsewhere.
#include <memory>
#include <string>
#include <string_view>

struct TFormDescription;

// The description stored under name, or an empty view when there is none.
std::string_view FindFormResource(std::string_view name);

// The description stored under name, parsed the first time it is asked for and kept for the
// process: every form of a class loads from the one parse. A description registered anew under
// the name is parsed anew. Null when there is none; throws ELoadError (each time) for one that
// cannot be parsed. Safe to call from several threads.
std::shared_ptr<const TFormDescription> ParsedFormResource(std::string_view name);

// Adds a description under name (replacing an earlier one); data must stay valid while the
// program runs. Registered data is looked up before the native resources.
void RegisterFormResource(std::string name, std::string_view data);

// The platform's own lookup, one per backend: the RCDATA resource of the module holding this code
// on Windows; nothing elsewhere.
std::string_view FindNativeFormResource(std::string_view name);
