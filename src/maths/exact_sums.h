// Error-free transformations in plain IEEE double: a sum or product returned as
// its rounded value and the exact error. No fused multiply-add: the product's
// error comes from Veltkamp's split and Dekker's product, exact on every
// processor that rounds double operations to nearest.
#pragma once

namespace tickwave::maths {

struct DoubleDouble {
  double high = 0;
  double low = 0;
};

// a + b = high + low exactly, for any finite a and b (Knuth).
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bVirtual = s - a;
  const double aVirtual = s - bVirtual;
  return {s, (a - aVirtual) + (b - bVirtual)};
}

// a + b = high + low exactly when |a| >= |b| or a is zero (Dekker).
inline DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = high + low with both halves of at most 26 significant bits (Veltkamp),
// for |a| below 2^995.
inline DoubleDouble split(double a) {
  const double c = 134'217'729.0 * a;  // 2^27 + 1
  const double high = c - (c - a);
  return {high, a - high};
}

// a b = high + low exactly, for products and factors far from overflow and
// underflow (Dekker): the four partial products of the halves are exact.
inline DoubleDouble twoProduct(double a, double b) {
  const double p = a * b;
  const DoubleDouble x = split(a);
  const DoubleDouble y = split(b);
  const double error = ((x.high * y.high - p) + x.high * y.low + x.low * y.high) + x.low * y.low;
  return {p, error};
}

}  // namespace tickwave::maths
