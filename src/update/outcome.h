#pragma once

#include <string>

#include "util/result.h"

namespace pralix {

// Why a step of the self-update failed, in words for the page.
struct UpdateError {
  std::string text;
};

// A step's value, or why it failed.
template <class T>
using Outcome = Result<T, UpdateError>;

}  // namespace pralix
