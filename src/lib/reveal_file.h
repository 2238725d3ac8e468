#pragma once

#include <string>
#include <string_view>

#include "platform/opener.h"

namespace pralix {

// Whether the path lies inside the home folder (or is it), compared component by component. A
// path with a ".." component never does, nor does a relative path in an absolute home folder.
bool inside_home(std::string_view path, std::string_view home);

// Shows an existing file of the home folder selected in the file manager; false for any other
// path, or when it could not be shown.
bool reveal_file(const std::string& path, const Opener& opener);

}  // namespace pralix
