// The emulated chips as libusb-1.0 and libftdi1 see them, without our
// library: descriptors, strings, topology, packets and the latency timer.
#include <gtest/gtest.h>
#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <chrono>

#include "ftdi/usb_emulator/bed/emulated_usb.h"

namespace vrx::ftdi::emulator {
namespace {

TEST(LibftdiLevel, OpensWritesAndReadsAnEcho) {
  EmulatedUsb usb;
  AdapterSetup setup;
  setup.ports = {2, 3};
  usb.plug(setup);
  ftdi_context* ftdi = ftdi_new();
  ASSERT_NE(ftdi, nullptr);
  ftdi_device_list* list = nullptr;
  // The return value is the number of devices found, so the 1 also shows that the emulated bus
  // holds no second adapter with these ids.
  ASSERT_EQ(ftdi_usb_find_all(ftdi, &list, 0x0403, 0x6010), 1);
  uint8_t ports[7] = {};
  EXPECT_EQ(libusb_get_port_numbers(list->dev, ports, 7), 2);
  EXPECT_EQ(ports[0], 2);
  EXPECT_EQ(ports[1], 3);
  char product[64] = {};
  EXPECT_EQ(ftdi_usb_get_strings(ftdi, list->dev, nullptr, 0, product,
                                 sizeof product, nullptr, 0),
            0);
  EXPECT_STREQ(product, "Dual RS232");
  ASSERT_EQ(ftdi_usb_open_dev(ftdi, list->dev), 0)
      << ftdi_get_error_string(ftdi);
  // The list holds references to its devices, so it is freed only after the last use of list->dev;
  // the open handle keeps its own reference.
  ftdi_list_free(&list);
  ASSERT_EQ(ftdi_set_bitmode(ftdi, 0, BITMODE_MPSSE), 0);
  // 0xaa is no MPSSE opcode, so the chip answers 0xfa and then the byte itself. 0x87 sends that
  // answer at once instead of leaving it to the latency timer.
  const unsigned char probe[] = {0xaa, 0x87};
  ASSERT_EQ(ftdi_write_data(ftdi, probe, 2), 2);
  unsigned char reply[8] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ftdi_read_data(ftdi, reply, 2), 2);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reply[0], 0xfa);
  EXPECT_EQ(reply[1], 0xaa);
  std::printf("echo in %.1f ms\n",
              std::chrono::duration<double, std::milli>(took).count());
  EXPECT_EQ(ftdi_usb_close(ftdi), 0);
  ftdi_free(ftdi);
  // Printed after the close, so that what closing sends is in the log too.
  for (const UsbEvent& e : usb.events())
    std::printf("%d %s req %02x val %04x idx %04x bytes %zu pk %u t %.1f\n",
                e.kind, e.name.c_str(), e.request, e.value, e.index,
                e.bytes.size(), e.packets, e.at_ms);
}

}  // namespace
}  // namespace vrx::ftdi::emulator
