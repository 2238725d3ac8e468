#pragma once

#include <string>
#include <variant>

namespace pralix {

// Why a step of the self-update failed, in words for the page.
struct UpdateError {
  std::string text;
};

// A step's value, or why it failed.
template <class T>
using Outcome = std::variant<T, UpdateError>;

template <class T>
const UpdateError* failure(const Outcome<T>& outcome) {
  return std::get_if<UpdateError>(&outcome);
}

}  // namespace pralix
