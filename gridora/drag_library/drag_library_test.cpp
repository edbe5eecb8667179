// Where the drag library is looked for.
#include "gridora/drag_library/drag_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/files.h"

namespace gridora {
namespace {

TEST(DragLibraryPath, FlagChoosesTheFolderAndTheNameStaysOneFolder) {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(DragLibraryPath(0, reinterpret_cast<const unsigned char*>("\x01X")),
            std::string(buf) + "/WIN4DX/W4D_DRAG.DLL");
  // The system folder is process-wide, so it is saved here and restored after the check.
  const std::string saved = SystemFolder();
  SetSystemFolder("/sys");
  EXPECT_EQ(DragLibraryPath(1u << 26, reinterpret_cast<const unsigned char*>("\x01X")), "/sys/ACI/X/W4D_DRAG.DLL");
  SetSystemFolder(saved);
  // Each name is refused: an empty name, "..", ".", one with a slash and one with a NUL byte. The
  // literals are split so that "\x03a" is not read as one hex escape.
  for (const char* bad : {"\x00", "\x02..", "\x01.",
                          "\x04"
                          "a/..",
                          "\x03"
                          "a\0b"})
    EXPECT_EQ(DragLibraryPath(1u << 26, reinterpret_cast<const unsigned char*>(bad)), "") << bad + 1;
}

}  // namespace
}  // namespace gridora
