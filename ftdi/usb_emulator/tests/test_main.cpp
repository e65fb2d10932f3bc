// The emulated-USB tests run under umockdev's preload: main starts the
// program again under umockdev-wrapper when it is not there yet.
#include <gtest/gtest.h>

#include "ftdi/usb_emulator/bed/emulated_usb.h"

int main(int argc, char** argv) {
  vrx::ftdi::emulator::reexec_under_umockdev(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
