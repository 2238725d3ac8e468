#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace pralix {

// What a step that can fail gives: its value, or the error `E` it failed with. Each layer names
// its own error record (the device link's, the updater's, the shell's) and a short alias.
template <class T, class E>
class [[nodiscard]] Result {
 public:
  // Takes anything that makes a value or an error, as a variant of the two would.
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Result> &&
           std::is_constructible_v<std::variant<T, E>, U&&>) Result(U&& value_or_error)
      : v_(std::forward<U>(value_or_error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  E& error() { return std::get<1>(v_); }
  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

}  // namespace pralix
