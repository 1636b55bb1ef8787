// The one backend of the window layer.
#include "backend.h"

namespace win {
namespace {

std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> b;
  return b;
}

}  // namespace

Backend& backend() { return *current(); }
bool has_backend() { return current() != nullptr; }
void install(std::unique_ptr<Backend> b) { current() = std::move(b); }

}  // namespace win
