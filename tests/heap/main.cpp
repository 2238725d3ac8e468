/*
 * Runs the heap tests with both libraries' allocators already under watch.
 */
#include <gtest/gtest.h>

#include "heap/heap_watch.h"

int main(int argc, char** argv) {
  pralix::testing::heap::install();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
