// What a step that can fail gives back: its value, or the reason it failed. The tools, the PNG
// encoder, the file writer and the front ends return this wherever the caller decides what a
// failure means (a message and status 1, a usage error, a note in the window's title).
// Exceptions stay for what no caller can handle on the spot: a run's end (pc::ProgramExit) and
// faults, which main turns into one line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tale {

// One line for the user, without the command's name in front: "cannot read 'x': it is a folder".
struct Failure {
  std::string message;
};

template <class T, class E = Failure>
class [[nodiscard]] Result {
 public:
  // Implicit both ways, so that a function returns its value or its failure as it is.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// Success with nothing to give back, or the failure.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *error_; }

 private:
  std::optional<E> error_;
};

}  // namespace tale
