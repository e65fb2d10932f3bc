/*
 * A plain C program on libVRX5120.so and a libFTCSPI.so: opens the first
 * listed adapter, sets it up at 1 MHz, sends TXCFG, reads register 0x01
 * back through read_reg and closes. Prints the libFTCSPI.so it runs on.
 * Exit status 0 when the register holds what was sent.
 */
#define _GNU_SOURCE
#include <VRX5120.h>
#include <dlfcn.h>
#include <stdio.h>
#include <vrx5120/ftcspi.h>

int main(void) {
  Dl_info where;
  if (dladdr((void *)&ftcspi_init_device, &where) != 0)
    printf("FTCSPI %s\n", where.dli_fname);
  uint32_t count = 0;
  if (ftcspi_get_num_devices(&count) != 0 || count == 0) {
    fprintf(stderr, "no adapter listed\n");
    return 3;
  }
  char name[128] = {0};
  uint32_t location = 0;
  uint32_t handle = 0;
  uint32_t status =
      ftcspi_get_device_name_loc_id(0, name, sizeof name, &location);
  if (status == 0) status = ftcspi_open_ex(name, location, &handle);
  if (status == 0) status = ftcspi_init_device(handle, 5);
  if (status != 0) {
    fprintf(stderr, "opening %s: FTCSPI status %u\n", name, status);
    return 4;
  }
  printf("adapter %s at 0x%x\n", name, location);
  STTXCFG txcfg = {1, 0, 1, 4, 3};
  OUTTXCFG sent;
  int32_t result = TXCFG(handle, &txcfg, &sent);
  readVRX_5120 value = {0};
  if (result == VRX5120_OK) result = read_reg(handle, 0x01, &value, 0, NULL);
  ftcspi_close(handle);
  if (result != VRX5120_OK) {
    fprintf(stderr, "FTCSPI status %ld\n", (long)result);
    return 2;
  }
  printf("register 0x01 reads 0x%02x\n", value.value);
  return value.value == sent.bits7_0 ? 0 : 1;
}
