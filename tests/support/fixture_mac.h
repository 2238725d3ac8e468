#pragma once

#include <string>
#include <vector>

#include "support/fake_tools.h"

namespace pralix::testing {

// One complete fixture Mac (a 14-inch MacBook Pro with an M2 Pro chip): the outputs of its
// tools, its inspection-settings file and the answers its inspection commands must give, both
// with its tools and with none at all. The expected answers are written by hand from the record
// rules. Shared by the tests that call the commands directly and through the test host.

// Teaches the fake tools every run the inspections of this Mac make.
void install_fixture_mac(FakeTools& tools);

// The inspection-settings file of the fixture Mac: its system facts, clock and boot time.
extern const char* const kFixtureMacSettings;

struct ExpectedAnswer {
  const char* command;
  std::string json;
};

// Every inspection command's answer, in JSON text, with the fixture Mac's tools.
const std::vector<ExpectedAnswer>& fixture_mac_answers();
// The same commands on the fixture Mac's system facts when no tool answers.
const std::vector<ExpectedAnswer>& fixture_mac_answers_without_tools();

}  // namespace pralix::testing
