#pragma once

namespace pralix {

// x rounded to one decimal, halves away from zero, in the width of x.
float round1(float x);
double round1(double x);

}  // namespace pralix
