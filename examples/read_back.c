/*
 * A program built against an installed VRX5120 library: opens an adapter
 * through FTCSPI, sets register 0x01 through TXCFG, reads it back through
 * read_reg, compares and closes the adapter.
 *
 *   read_back [NAME LOCATION]
 *
 * Without arguments it opens the first adapter FTCSPI lists. FTCSPI's
 * device functions are looked up in the FTCSPI library that VRX5120 loaded
 * (FTCSPI.dll, libFTCSPI.so). Exit status 0 when the register holds what was
 * sent.
 */
#define _POSIX_C_SOURCE 200809L
#include <VRX5120.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define FTCSPI_API __stdcall
#else
#include <dlfcn.h>
#define FTCSPI_API
#endif

/* FTCSPI's device functions; every one returns an FTCSPI status, 0 for
 * success. */
typedef uint32_t(FTCSPI_API *get_num_devices_fn)(uint32_t *count);
typedef uint32_t(FTCSPI_API *get_device_name_loc_id_fn)(uint32_t index,
                                                        char *name,
                                                        uint32_t name_size,
                                                        uint32_t *location);
typedef uint32_t(FTCSPI_API *open_ex_fn)(char *name, uint32_t location,
                                         uint32_t *handle);
typedef uint32_t(FTCSPI_API *init_device_fn)(uint32_t handle,
                                             uint32_t clock_divisor);
typedef uint32_t(FTCSPI_API *close_fn)(uint32_t handle);

static struct {
  get_num_devices_fn get_num_devices;
  get_device_name_loc_id_fn get_device_name_loc_id;
  open_ex_fn open_ex;
  init_device_fn init_device;
  close_fn close;
} ftcspi;

static int bind_ftcspi(void) {
#ifdef _WIN32
  static const char *const names[] = {"SPI_GetNumDevices",
                                      "SPI_GetDeviceNameLocID", "SPI_OpenEx",
                                      "SPI_InitDevice", "SPI_Close"};
  HMODULE module = GetModuleHandleA("FTCSPI.dll");
  FARPROC found[5];
#define LOOKUP(name) GetProcAddress(module, name)
#else
  static const char *const names[] = {
      "ftcspi_get_num_devices", "ftcspi_get_device_name_loc_id",
      "ftcspi_open_ex", "ftcspi_init_device", "ftcspi_close"};
  void *module = dlopen("libFTCSPI.so", RTLD_NOW);
  void *found[5];
#define LOOKUP(name) dlsym(module, name)
#endif
  int i;
  if (module == NULL) return 0;
  for (i = 0; i < 5; ++i)
    if ((found[i] = LOOKUP(names[i])) == NULL) return 0;
#undef LOOKUP
  memcpy(&ftcspi.get_num_devices, &found[0], sizeof ftcspi.get_num_devices);
  memcpy(&ftcspi.get_device_name_loc_id, &found[1],
         sizeof ftcspi.get_device_name_loc_id);
  memcpy(&ftcspi.open_ex, &found[2], sizeof ftcspi.open_ex);
  memcpy(&ftcspi.init_device, &found[3], sizeof ftcspi.init_device);
  memcpy(&ftcspi.close, &found[4], sizeof ftcspi.close);
  return 1;
}

int main(int argc, char **argv) {
  char name[64] = "";
  uint32_t location = 0, handle = 0, status, count = 0;
  if (!bind_ftcspi()) {
    fprintf(stderr, "FTCSPI's device functions not found\n");
    return 2;
  }
  if (argc > 2) {
    strncpy(name, argv[1], sizeof name - 1);
    location = (uint32_t)strtoul(argv[2], NULL, 0);
  } else if ((status = ftcspi.get_num_devices(&count)) != 0 || count == 0 ||
             /* one less: the vendor's FTCSPI writes a full-length name's
              * NUL one byte past the size given */
             (status = ftcspi.get_device_name_loc_id(0, name, sizeof name - 1,
                                                     &location)) != 0) {
    fprintf(stderr, "no adapter listed (FTCSPI status %lu)\n",
            (unsigned long)status);
    return 2;
  }
  status = ftcspi.open_ex(name, location, &handle);
  if (status == 0) status = ftcspi.init_device(handle, 5); /* 1 MHz */
  if (status != 0) {
    fprintf(stderr, "opening %s@0x%lx failed: FTCSPI status %lu\n", name,
            (unsigned long)location, (unsigned long)status);
    if (handle != 0) ftcspi.close(handle);
    return 2;
  }

  /* b4_2 is limited to 4: the library writes the 4 back into the record. */
  STTXCFG txcfg = {1, 0, 1, 9, 3};
  OUTTXCFG sent;
  readVRX_5120 value;
  int32_t result = TXCFG(handle, &txcfg, &sent);
  if (result == VRX5120_OK) {
    printf("TXCFG sent 0x%02x 0x%02x (b4_2 limited to %u)\n", sent.command,
           sent.bits7_0, txcfg.b4_2);
    result = read_reg(handle, 0x01, &value, 0, NULL);
    if (result != VRX5120_OK)
      fprintf(stderr, "read_reg failed: FTCSPI status %ld\n", (long)result);
  } else {
    fprintf(stderr, "TXCFG failed: FTCSPI status %ld\n", (long)result);
  }
  status = ftcspi.close(handle);
  if (result != VRX5120_OK) return 2;
  if (status != 0) {
    fprintf(stderr, "closing the adapter failed: FTCSPI status %lu\n",
            (unsigned long)status);
    return 2;
  }
  printf("register 0x01 reads 0x%02x\n", value.value);
  return value.value == sent.bits7_0 ? 0 : 1;
}
