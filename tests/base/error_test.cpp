// The error table: each classic number's message, and the one every other number shares.
#include "base/error.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorTable, NumbersOutsideTheTableAreUndefinedErrors) {
  struct Case {
    int number;
    const char* message;
  } cases[] = {
      {6, "Overflow"},         {24, "Device Timeout"},  {53, "File not found"},
      {61, "Disk Full"},       {76, "Path not found"},  {0, "Undefined error"},
      {8, "Undefined error"},  {23, "Undefined error"}, {25, "Undefined error"},
      {77, "Undefined error"}, {-1, "Undefined error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::errorMessage(c.number), c.message) << c.number;
    // A failure without a detail of its own says the table's message.
    EXPECT_EQ(std::string(base::DoorError(c.number).what()), c.message) << c.number;
  }
  // A drop file's overlong line is error 23, told to the sysop by its own detail.
  EXPECT_EQ(
      std::string(base::DoorError(base::kLineBufferOverflow, "DOOR.SYS has a long line").what()),
      "DOOR.SYS has a long line");
}

}  // namespace
