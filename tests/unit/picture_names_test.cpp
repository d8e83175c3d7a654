// Picture names and the steps at which the pictures of a sequence fall due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pictures/sequence.h"
#include "engine/picture_schedule.h"

namespace kd {
namespace {

// Single names join four numbers, each padded to two digits: 1, 0, 9, 10 gives 01000910. Numbered
// names pad the number to the given digits and are cut before the extension is added: ABCDEFGHIJK
// and 123 make 14 characters, of which ABCDEFGHIJK1 remains.
TEST(PictureNames, SingleAndNumbered) {
  EXPECT_EQ(SinglePictureName(21, 14, 30, 5), "21143005.PCX");
  EXPECT_EQ(SinglePictureName(1, 0, 9, 10), "01000910.PCX");

  struct Case {
    std::string prefix;
    int number, digits;
    std::string expected;
  };
  const Case cases[] = {
      {"AB", 1, 3, "AB001.PCX"},
      {"SEQUE", 1, 3, "SEQUE001.PCX"},
      {"SEQUE", 10, 3, "SEQUE010.PCX"},
      {"SEQUE", 100, 3, "SEQUE100.PCX"},
      {"SEQUE", 999, 3, "SEQUE999.PCX"},
      {"PARAMET", 1, 1, "PARAMET1.PCX"},
      {"AB", 1, 1, "AB1.PCX"},
      {"PARAMET", 9, 1, "PARAMET9.PCX"},
      // prefix and number together are cut to 12 characters
      {"ABCDEFGHIJK", 123, 3, "ABCDEFGHIJK1.PCX"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberedPictureName(c.prefix, c.number, c.digits), c.expected) << c.prefix << " " << c.number;
}

// The steps of pictures 1..n, as the sequence check meets them.
std::vector<int> DueSteps(int n, int steps) {
  // Walks the steps in order and moves on to picture k + 1 only when picture k falls due, so one
  // step yields one picture at most.
  std::vector<int> due;
  int k = 1;
  for (int step = 1; step <= steps; ++step)
    if (step == ScheduledPictureStep(k, n, steps)) {
      due.push_back(step);
      ++k;
    }
  return due;
}

TEST(SequenceSteps, SpreadEvenlyFromFirstToLastStep) {
  EXPECT_EQ(DueSteps(3, 10), (std::vector<int>{1, 5, 10}));  // t(2) = R(5.01)
  EXPECT_EQ(DueSteps(3, 100), (std::vector<int>{1, 50, 100}));
  EXPECT_EQ(DueSteps(2, 10), (std::vector<int>{1, 10}));
  EXPECT_EQ(DueSteps(3, 1968), (std::vector<int>{1, 984, 1968}));

  // With as many pictures as steps, each step must have its own; a rounding that put two pictures
  // on one step would hold up the walk and shorten the list.
  std::vector<int> everyStep(25);
  for (int i = 0; i < 25; ++i) everyStep[i] = i + 1;
  EXPECT_EQ(DueSteps(25, 25), everyStep);
  EXPECT_EQ(DueSteps(999, 999).size(), 999u);
}

// Asking for 0 pictures gives the same schedule as asking for 1: step 1 is still due.
TEST(SequenceSteps, NoneOrOnePictureGivesTheFirstStepOnly) {
  for (int steps : {1, 2, 10, 1968}) {
    EXPECT_EQ(DueSteps(0, steps), (std::vector<int>{1})) << steps;
    EXPECT_EQ(DueSteps(1, steps), (std::vector<int>{1})) << steps;
  }
}

}  // namespace
}  // namespace kd
