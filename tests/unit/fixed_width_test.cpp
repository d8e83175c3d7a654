// Numbers in fixed-width screen fields: as ever when they fit, '*'s when not.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ui/fixed_width.h"

namespace kd {
namespace {

TEST(FixedWidth, RealsFitOrFillTheFieldWithStars) {
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {0.25, 9, 4, "0.2500"},           // no padding: the text as the screens wrote it
      {-999.99994, 9, 4, "-999.9999"},  // exactly the width
      {-1000.0, 9, 4, "*********"},     // one character too many
      {99.96, 4, 1, "****"},            // rounding makes it wider
      {99.94, 4, 1, "99.9"},
      {-0.00001, 7, 4, "-0.0000"},  // the sign of a rounded-away value stays, as before
      {1e300, 9, 0, "*********"},   // huge but finite
      {Infinity, 2, 0, "**"},       // log of a mass of 0
      {-Infinity, 3, 0, "***"},
      {std::numeric_limits<double>::quiet_NaN(), 5, 0, "*****"},
      {3.0, 0, 0, ""},  // a field of no width holds nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(FixedWidthReal(c.value, c.width, c.decimals), c.text) << c.value << " in " << c.width;
}

TEST(FixedWidth, TextsFitOrFillTheFieldWithStars) {
  EXPECT_EQ(FitToWidth("30000", 5), "30000");
  EXPECT_EQ(FitToWidth("-30000", 5), "*****");
  EXPECT_EQ(FitToWidth("", 3), "");
  EXPECT_EQ(Stars(-1), "");
}

}  // namespace
}  // namespace kd
