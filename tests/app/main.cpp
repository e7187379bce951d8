// The window's tests need a running QApplication; without a display they use
// Qt's offscreen platform, also when test discovery runs them.

#include <gtest/gtest.h>

#include "platform/qt/Application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  plotix::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
