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
 *     unload                unloads the VRX5120 library and with it FTCSPI,
 *                           closing nothing (an aborted VI); the next step
 *                           that needs them loads them again
 *     sleep MS              waits
 *     mark FILE             creates FILE (for a test to see how far it got)
 *     await FILE            waits until FILE exists
 *
 * Each call that fails prints "STEP: status N: TEXT" (TEXT from FTCSPI's
 * get-error-code-string function) on stderr and ends the program with
 * status N; an expect that reads another value ends it with 1, a bad step
 * or a library that cannot be loaded with 100. Ends without closing what it
 * opened when told no "close".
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

typedef __typeof__(&load_excel) load_excel_fn;
typedef __typeof__(&read_reg) read_reg_fn;

static load_excel_fn write_row;
static read_reg_fn read_register;
static ftcspi_open_ex_fn open_ex;
static ftcspi_init_device_fn init_device;
static ftcspi_close_fn close_device;
static ftcspi_get_error_code_string_fn error_text;

#ifdef _WIN32
static HMODULE library;
typedef FARPROC Found;
#define FIND(module, name) GetProcAddress(module, name)
#else
static void *library;
typedef void *Found;
#define FIND(module, name) dlsym(module, name)
#endif

/* The VRX5120 library, and FTCSPI as it loaded it, by their names. */
static int load_libraries(void) {
  static const char *const names[] = FTCSPI_DEVICE_NAMES;
  Found found[6];
#ifdef _WIN32
  HMODULE ftcspi;
  library = LoadLibraryA("VRX5120.dll");
  ftcspi = GetModuleHandleA("FTCSPI.dll");
#else
  void *ftcspi;
  library = dlopen(VRX5120_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ftcspi = dlopen("libFTCSPI.so", RTLD_NOW | RTLD_NOLOAD);
#endif
  if (library == NULL || ftcspi == NULL) {
    fprintf(stderr, "the VRX5120 library or its FTCSPI cannot be loaded\n");
    return 0;
  }
  found[0] = FIND(library, "load_excel");
  found[1] = FIND(library, "read_reg");
  found[2] = FIND(ftcspi, names[2]);
  found[3] = FIND(ftcspi, names[3]);
  found[4] = FIND(ftcspi, names[5]);
  found[5] = FIND(ftcspi, names[6]);
#ifndef _WIN32
  dlclose(ftcspi); /* the reference NOLOAD took; the library keeps its own */
#endif
  memcpy(&write_row, &found[0], sizeof write_row);
  memcpy(&read_register, &found[1], sizeof read_register);
  memcpy(&open_ex, &found[2], sizeof open_ex);
  memcpy(&init_device, &found[3], sizeof init_device);
  memcpy(&close_device, &found[4], sizeof close_device);
  memcpy(&error_text, &found[5], sizeof error_text);
  if (!(write_row && read_register && open_ex && init_device && close_device &&
        error_text)) {
    fprintf(stderr, "a function of VRX5120 or FTCSPI not found\n");
    return 0;
  }
  return 1;
}

static void unload_libraries(void) {
  if (library == NULL) return;
#ifdef _WIN32
  FreeLibrary(library);
#else
  dlclose(library);
#endif
  library = NULL;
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
  for (i = 1; i < argc; ++i) {
    const char *step = argv[i];
    unsigned long a = 0, b = 0;
    if (strcmp(step, "unload") == 0) {
      unload_libraries();
      continue;
    }
    if (library == NULL && !load_libraries()) return 100;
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
      int32_t status = write_row(handle, &row, &echo);
      if (status != 0) return failed("write", (uint32_t)status);
      i += 2;
    } else if (strcmp(step, "expect") == 0 && i + 2 < argc &&
               number(argv[i + 1], &a) && number(argv[i + 2], &b)) {
      readVRX_5120 value = {0};
      int32_t status = read_register(handle, (uint8_t)a, &value, 0, NULL);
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
              "unload, sleep, mark, await)\n",
              step);
      return 100;
    }
  }
  return 0;
}
