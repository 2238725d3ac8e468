#pragma once

#include <sys/resource.h>

#include <optional>

namespace pralix::platform {

// The soft open-file limit that start-up raises this process to: as high as its hard limit and
// the kernel's ceiling per process allow (an infinite limit bounds nothing), never lower than it
// is.
rlim_t raised_file_limit(const rlimit& limit, std::optional<rlim_t> kernel_ceiling);

// How many files this process may have open: its soft limit, or where that is infinite the
// kernel's ceiling.
rlim_t usable_file_limit(const rlimit& limit, std::optional<rlim_t> kernel_ceiling);

// The most files the kernel lets one process open; nothing when it cannot be read.
std::optional<rlim_t> kernel_file_ceiling();

// Raises this process's soft open-file limit as far as it goes; the programs it starts get the
// limit it was started with.
void raise_file_limit();

}  // namespace pralix::platform
