#pragma once
// A problem with what the user asked for or gave us; its text is the one line shown.
#include <stdexcept>

namespace quorvel {

class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel
