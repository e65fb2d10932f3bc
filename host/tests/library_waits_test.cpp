// How the tool words the library's waits in its help and progress lines.
#include "chip/library_waits.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitText, MillisecondsBelowASecondSecondsFromOne) {
  const struct {
    std::uint32_t ms;
    const char* text;
  } cases[] = {
      {1, "1 ms"},      {150, "150 ms"},  {999, "999 ms"},
      {1000, "1 s"},    {2000, "2 s"},    {2500, "2.5 s"},
      {2550, "2.55 s"}, {2555, "2.56 s"}, {60000, "60 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(vrxtool::wait_text(c.ms), c.text);
}

}  // namespace
