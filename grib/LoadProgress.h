// The question a long piece of work on a file (expanding it, reading its
// messages) asks now and then: how far it has come, and whether to go on.
#pragma once

#include <cstdint>
#include <functional>

// done: octets of the input dealt with; total: the input's size (0 when not
// known). Returns false to stop the work, as when the user cancels it.
using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
