// Helpers for drawing tests (included by test programs only): a scratch
// world, and golden-image comparison.
//
// The golden PNG lives in platform/<family>/testdata/<name>.png. A missing
// golden fails the test unless GW_UPDATE_GOLDEN=1 is set, in which case it is
// written from the port. On a mismatch the actual image is written next to
// the test program as <name>.actual.png for looking at.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/windows/windows.h"

// A 32-bit off-screen world at (0, 0), made the current port; disposed with
// the object.
struct TestWorld {
  GWorldPtr w = nullptr;
  TestWorld(int16_t width, int16_t height, int16_t depth = 32, int16_t left = 0, int16_t top = 0) {
    Rect r{top, left, int16_t(top + height), int16_t(left + width)};
    EXPECT_EQ(NewGWorld(&w, depth, &r), noErr);
    SetPort(w);
  }
  ~TestWorld() { DisposeGWorld(w); }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;
};

inline std::string GoldenPath(const std::string& family, const std::string& name) {
  // The source tree: from the environment, else three folders up from here.
  const char* src = std::getenv("GW_SOURCE_DIR");
  std::string root = src ? src : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
  return root + "/platform/" + family + "/testdata/" + name + ".png";
}

// Compares with the golden PNG at `path` (any folder).
inline void ExpectMatchesGoldenAt(GrafPtr port, const std::string& path, const std::string& name) {
  const char* update = std::getenv("GW_UPDATE_GOLDEN");
  if (!std::filesystem::exists(path)) {
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_EQ(SnapshotPort(port, path.c_str()), noErr);
      return;
    }
    SnapshotPort(port, (name + ".actual.png").c_str());
    FAIL() << "missing golden " << path << " (set GW_UPDATE_GOLDEN=1 to write it)";
  }
  int32_t w = 0, h = 0;
  std::vector<uint32_t> golden;
  ASSERT_EQ(ReadPNGPixels(path.c_str(), &w, &h, &golden), noErr) << path;
  Rect b;
  GetPortBounds(port, &b);
  std::vector<uint32_t> actual = PortPixelsRGB(port);
  ASSERT_EQ(w, b.right - b.left);
  ASSERT_EQ(h, b.bottom - b.top);
  size_t diff = 0;
  for (size_t i = 0; i < golden.size(); ++i) diff += golden[i] != actual[i];
  if (diff) SnapshotPort(port, (name + ".actual.png").c_str());
  EXPECT_EQ(diff, 0u) << "pixels differ from " << path << "; see " << name << ".actual.png";
}

inline void ExpectMatchesGolden(GrafPtr port, const std::string& family, const std::string& name) {
  ExpectMatchesGoldenAt(port, GoldenPath(family, name), name);
}
