// The value dialog of a series starts from the values typed before, each moved
// into the range of the newly chosen parameter.
#include <gtest/gtest.h>

#include "app/pictures/parametering.h"

namespace kd {
namespace {

TEST(ParameteringValues, EnteredValuesAreMovedIntoTheNewRange) {
  struct Case {
    const char* what;
    int index;
    float entered, offered;
  };
  const Case cases[] = {
      {"outer radius galaxy 1", 19, 500.0f, 15.0f},
      {"outer radius galaxy 2", 8, 0.0f, 4.0f},
      {"mass galaxy 1 at program start", 12, 0.0f, 0.001f},
      {"epsilon particles at program start", 23, 0.0f, 0.001f},
      {"angle keeps 0", 20, 0.0f, 0.0f},
      {"velocity keeps 0", 2, 0.0f, 0.0f},
      {"velocity above", 13, 3.5f, 1.0f},
      {"position below", 16, -5000.0f, -1000.0f},
      {"inside stays", 1, 0.3f, 0.3f},
  };
  for (const Case& c : cases) {
    session.EnteredValues[4] = c.entered;
    session.EnteredValues[5] = 77.0f;
    ClampEnteredValue(c.index, 4);
    EXPECT_EQ(session.EnteredValues[4], c.offered) << c.what;
    EXPECT_EQ(session.EnteredValues[5], 77.0f) << c.what << ": only entry k is moved";
  }
}

}  // namespace
}  // namespace kd
