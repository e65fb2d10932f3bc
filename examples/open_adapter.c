/* clang-format off */
/*
 * The order every host follows (a LabVIEW VI too): FTCSPI lists and opens
 * the adapter and sets it up, the VRX5120 library's calls use its handle,
 * FTCSPI closes it. Reads the chip's 26 registers of read_reg's record.
 *
 *   open_adapter [INDEX]     (the adapter of that index in FTCSPI's list)
 *
 * Built against both libraries, e.g. on Linux with the FTCSPI on libftdi1
 * (run paths included, so that it starts with no environment set)
 *   cc open_adapter.c $(pkg-config --cflags --libs vrx5120-ftdi)
 * and on Windows in the ZIP's folder with the simulated FTCSPI.dll (or the
 * vendor's, by its path in place of simulator/FTCSPI.dll):
 *   i686-w64-mingw32-gcc examples/open_adapter.c -Iinclude -Llib -lVRX5120 simulator/FTCSPI.dll -Wl,--enable-stdcall-fixup -o open_adapter.exe
 * then run open_adapter.exe with bin\VRX5120.dll and that FTCSPI.dll copied
 * beside it.
 */
/* clang-format on */
#include <VRX5120.h>
#include <stdio.h>
#include <stdlib.h>
#include <vrx5120/ftcspi.h>

/* SK = 12 MHz / ((1 + 5) * 2) = 1 MHz. */
#define CLOCK_DIVISOR 5u

static int failed(const char *call, uint32_t status) {
  fprintf(stderr, "%s failed: FTCSPI status %lu\n", call,
          (unsigned long)status);
  return 2;
}

int main(int argc, char **argv) {
  const uint32_t index = argc > 1 ? (uint32_t)strtoul(argv[1], NULL, 0) : 0u;
  uint32_t count = 0;
  uint32_t status = SPI_GetNumDevices(&count);
  if (status != FTCSPI_SUCCESS) return failed("SPI_GetNumDevices", status);
  if (index >= count) {
    fprintf(stderr, "FTCSPI lists %lu adapters, no adapter %lu\n",
            (unsigned long)count, (unsigned long)index);
    return 2;
  }
  char name[128];
  uint32_t location = 0;
  /* One less than the buffer: the vendor's FTCSPI takes a name exactly
   * that long and writes its terminating NUL one byte past it. */
  status = SPI_GetDeviceNameLocID(index, name, sizeof name - 1, &location);
  if (status != FTCSPI_SUCCESS) return failed("SPI_GetDeviceNameLocID", status);

  uint32_t handle = 0;
  status = SPI_OpenEx(name, location, &handle);
  if (status != FTCSPI_SUCCESS) return failed("SPI_OpenEx", status);
  printf("opened \"%s\" at 0x%lx\n", name, (unsigned long)location);

  int result = 0;
  status = SPI_InitDevice(handle, CLOCK_DIVISOR);
  if (status != FTCSPI_SUCCESS) {
    result = failed("SPI_InitDevice", status);
  } else {
    readVRX_5120 first;
    rdVRX_5120 all;
    const int32_t read = read_reg(handle, 0x00, &first, 1, &all);
    if (read != VRX5120_OK) {
      fprintf(stderr, "read_reg failed: FTCSPI status %ld\n", (long)read);
      result = 2;
    } else {
      printf("registers:");
      for (size_t i = 0; i < sizeof all.registers; ++i)
        printf(" %02x", all.registers[i]);
      printf("\n");
    }
  }
  /* Closed whatever happened since the open. */
  status = SPI_Close(handle);
  if (status != FTCSPI_SUCCESS && result == 0)
    result = failed("SPI_Close", status);
  return result;
}
