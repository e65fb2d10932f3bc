/*
 * A plain C client of the simulated FTCSPI: opens an adapter through
 * FTCSPI's device functions, writes and reads registers through the VRX5120
 * library, closes, as a VI or a script would. The simulator's switches come
 * from the environment (VRXSIM_STATE, VRXSIM_LOG, ...).
 *
 *   sim_client STEP...
 *     open [NAME@LOCATION]  opens and initialises an adapter (default
 *                           "VRX5120 Sim A@0x101")
 *     handle N              takes handle N from here on, opening nothing
 *     write ADDR VALUE      one table row: register ADDR gets VALUE
 *     expect ADDR VALUE     reads register ADDR: it must hold VALUE
 *     close                 closes the handle
 *     sleep MS              waits
 *     mark FILE             creates FILE (for a test to see how far it got)
 *     await FILE            waits until FILE exists
 *
 * Each call that fails prints "STEP: status N: TEXT" (TEXT from FTCSPI's
 * get-error-code-string function) on stderr and ends the program with
 * status N; an expect that reads another value ends it with 1, a bad step
 * with 100. Ends without closing what it opened when told no "close".
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "VRX5120.h"
#include "spi/ftcspi_devices.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <time.h>
#endif

static ftcspi_open_ex_fn open_ex;
static ftcspi_init_device_fn init_device;
static ftcspi_close_fn close_device;
static ftcspi_get_error_code_string_fn error_text;

/* FTCSPI as the VRX5120 library loaded it, by its names. */
static int bind_device_functions(void) {
#ifdef _WIN32
  static const char *const names[] = FTCSPI_DEVICE_NAMES;
  HMODULE module = GetModuleHandleA("FTCSPI.dll");
  typedef FARPROC Found;
#define LOOKUP(i) (module ? GetProcAddress(module, names[i]) : NULL)
#else
  static const char *const names[] = FTCSPI_DEVICE_NAMES;
  void *module = dlopen("libFTCSPI.so", RTLD_NOW | RTLD_NOLOAD);
  typedef void *Found;
#define LOOKUP(i) (module ? dlsym(module, names[i]) : NULL)
#endif
  Found found[4] = {LOOKUP(2), LOOKUP(3), LOOKUP(5), LOOKUP(6)};
#undef LOOKUP
  memcpy(&open_ex, &found[0], sizeof open_ex);
  memcpy(&init_device, &found[1], sizeof init_device);
  memcpy(&close_device, &found[2], sizeof close_device);
  memcpy(&error_text, &found[3], sizeof error_text);
  return open_ex && init_device && close_device && error_text;
}

static int failed(const char *step, uint32_t status) {
  char text[1024] = "";
  char language[] = "EN";
  if (error_text(language, status, text, sizeof text) != 0)
    strcpy(text, "(no text)");
  fprintf(stderr, "%s: status %lu: %s\n", step, (unsigned long)status, text);
  return status > 0 && status < 100 ? (int)status : 99;
}

static int number(const char *text, unsigned long *value) {
  char *end = NULL;
  if (text == NULL) return 0;
  *value = strtoul(text, &end, 0);
  return *text != '\0' && *end == '\0';
}

static void sleep_ms(unsigned long ms) {
#ifdef _WIN32
  Sleep((DWORD)ms);
#else
  struct timespec wait = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  nanosleep(&wait, NULL);
#endif
}

int main(int argc, char **argv) {
  uint32_t handle = 0;
  int i;
  if (!bind_device_functions()) {
    fprintf(stderr, "FTCSPI's device functions not found\n");
    return 100;
  }
  for (i = 1; i < argc; ++i) {
    const char *step = argv[i];
    unsigned long a = 0, b = 0;
    if (strcmp(step, "open") == 0) {
      char name[128] = "VRX5120 Sim A";
      unsigned long location = 0x101;
      if (i + 1 < argc && strchr(argv[i + 1], '@') != NULL) {
        const char *at = strrchr(argv[++i], '@');
        size_t length = (size_t)(at - argv[i]);
        if (length >= sizeof name || !number(at + 1, &location)) return 100;
        memcpy(name, argv[i], length);
        name[length] = '\0';
      }
      uint32_t status = open_ex(name, (uint32_t)location, &handle);
      if (status != 0) return failed("open", status);
      status = init_device(handle, 5);
      if (status != 0) return failed("init", status);
    } else if (strcmp(step, "handle") == 0 && number(argv[i + 1], &a)) {
      handle = (uint32_t)a;
      ++i;
    } else if (strcmp(step, "write") == 0 && i + 2 < argc &&
               number(argv[i + 1], &a) && number(argv[i + 2], &b)) {
      VRX_5120 row = {(uint8_t)a, (uint8_t)b};
      ADDVAL echo;
      int32_t status = load_excel(handle, &row, &echo);
      if (status != 0) return failed("write", (uint32_t)status);
      i += 2;
    } else if (strcmp(step, "expect") == 0 && i + 2 < argc &&
               number(argv[i + 1], &a) && number(argv[i + 2], &b)) {
      readVRX_5120 value = {0};
      int32_t status = read_reg(handle, (uint8_t)a, &value, 0, NULL);
      if (status != 0) return failed("expect", (uint32_t)status);
      if (value.value != b) {
        fprintf(stderr, "register 0x%02lx reads 0x%02x, expected 0x%02lx\n", a,
                value.value, b);
        return 1;
      }
      i += 2;
    } else if (strcmp(step, "close") == 0) {
      uint32_t status = close_device(handle);
      if (status != 0) return failed("close", status);
    } else if (strcmp(step, "sleep") == 0 && number(argv[i + 1], &a)) {
      sleep_ms(a);
      ++i;
    } else if (strcmp(step, "mark") == 0 && i + 1 < argc) {
      FILE *file = fopen(argv[++i], "w");
      if (file == NULL) return 100;
      fclose(file);
    } else if (strcmp(step, "await") == 0 && i + 1 < argc) {
      FILE *file;
      ++i;
      while ((file = fopen(argv[i], "r")) == NULL) sleep_ms(10);
      fclose(file);
    } else {
      fprintf(stderr,
              "bad step '%s' (open, handle, write, expect, close, "
              "sleep, mark, await)\n",
              step);
      return 100;
    }
  }
  return 0;
}
