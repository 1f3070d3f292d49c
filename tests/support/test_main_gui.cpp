#include <gtest/gtest.h>
#include <QApplication>
#include <QByteArray>

// GUI tests need one QApplication for the whole executable. The screen
// density comes from the offscreen platform's screen description in
// QT_QPA_PLATFORM (set per test run); high-dpi scaling is switched off here
// because a second variable in a CTest environment list does not survive
// gtest_discover_tests' property parsing. Test discovery runs without the
// test environment, so fall back to the plain offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
