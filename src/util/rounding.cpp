/*
 * Rounds by way of tenths: 2.25 becomes 22.5, 23, then 2.3.
 */
#include "util/rounding.h"

#include <cmath>

namespace pralix {

float round1(float x) {
  return std::round(x * 10.0f) / 10.0f;
}
double round1(double x) {
  return std::round(x * 10.0) / 10.0;
}

}  // namespace pralix
