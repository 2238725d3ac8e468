#pragma once

// The script engine's settings for the web processes, shared by the window and by the minimal
// program it is measured against, so that both run their scripts the same way.

namespace pralix {

// The page's scripts are short handlers run every few seconds over a small heap. The engine's
// optimising tiers would compile them again and again while the window sits idle, and keep the
// code and the profiles, for no speed a user would notice; its first tiers are kept. Its
// collector marks with one thread: helpers would spend more on waking and meeting than a small
// heap takes to mark, and their caches keep the allocator's scavenger busy. A web process takes
// these settings from the environment it starts with, so they are set there, and the programs
// Pralix starts get its environment without them. Call it before any thread starts.
void set_script_engine_options();

}  // namespace pralix
