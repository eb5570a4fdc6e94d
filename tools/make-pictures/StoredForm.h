#pragma once
// The stored editor form description, loaded by the platform's own loader into a plain form: the
// one place the generator learns where things lie on the editor and how they are set.
#include <memory>
#include <string>
#include <vector>

#include "Picture.h"
#include "platform/Form.h"

// Each picture the description names is packed in from pictures by its file name; a name not
// among them gets a one-pixel stand-in, enough for reading the layout. Throws the loader's error
// when the description does not load.
std::unique_ptr<TForm> LoadStoredForm(const std::string& descriptionPath,
                                      const std::vector<NamedPicture>& pictures);
