#include <QApplication>
#include <gtest/gtest.h>

// GUI tests need one QApplication for the whole executable; the platform
// (offscreen, and the screen density) comes from the test environment.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
