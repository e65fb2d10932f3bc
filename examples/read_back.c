/*
 * A program built against an installed VRX5120 library: sets register 0x01
 * through TXCFG, reads it back through read_reg and compares.
 *
 *   read_back [HANDLE]
 *
 * HANDLE is the device handle your FTCSPI open call returned (default 1;
 * the simulated chip takes any). Exit status 0 when the register holds what
 * was sent.
 */
#include <VRX5120.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  const uint32_t handle = argc > 1 ? (uint32_t)strtoul(argv[1], NULL, 0) : 1u;

  /* b4_2 is limited to 4: the library writes the 4 back into the record. */
  STTXCFG txcfg = {1, 0, 1, 9, 3};
  OUTTXCFG sent;
  int32_t result = TXCFG(handle, &txcfg, &sent);
  if (result != VRX5120_OK) {
    fprintf(stderr, "TXCFG failed: FTCSPI status %ld\n", (long)result);
    return 2;
  }
  printf("TXCFG sent 0x%02x 0x%02x (b4_2 limited to %u)\n", sent.command,
         sent.bits7_0, txcfg.b4_2);

  readVRX_5120 value;
  result = read_reg(handle, 0x01, &value, 0, NULL);
  if (result != VRX5120_OK) {
    fprintf(stderr, "read_reg failed: FTCSPI status %ld\n", (long)result);
    return 2;
  }
  printf("register 0x01 reads 0x%02x\n", value.value);
  return value.value == sent.bits7_0 ? 0 : 1;
}
