/*
 * The simulated chip behind the project's own FTCSPI library: virtual
 * adapters, each with a VRX5120 register file of 32 bytes, plus a control
 * API for tests and tools. Thread-safe.
 *
 * Adapters: FTCSPI's device functions (vrx5120/ftcspi.h) list, open,
 * initialise and close them. By default there is one, "VRX5120 Sim A" at
 * location 0x101. The environment variable VRXSIM_ADAPTERS, read when the
 * library is first used, or vrxsim_set_adapters() give others:
 *   "3"                 three adapters "VRX5120 Sim A" at 0x101, 0x201, 0x301
 *   "none" (or "", "0") no adapter at all
 *   "Bench A@0x1011,Bench A@0x2021!busy"
 *                       NAME@LOCATION entries separated by ','; each may end
 *                       in flags: !busy (opened by another program: opening
 *                       it gives status 27), !unplugs (listed, but gone when
 *                       it is opened: unplugged in between), !nosync (its
 *                       initialisation fails with status 21)
 *   "FT2232H:Dual RS232-HS@0x2031,FT4232H:Quad RS232-HS@0x3041!busy"
 *                       high-speed adapters: TYPE:NAME@LOCATION, TYPE
 *                       FT2232H or FT4232H (any case), flags as above for
 *                       both channels. Each is listed as its channels A
 *                       and B (MPSSE's two), "NAME A" at LOCATION and
 *                       "NAME B" at LOCATION + 1, by the high-speed
 *                       functions only (SPI_GetNumHiSpeedDevices, ...),
 *                       never by SPI_GetNumDevices, as in FTCSPI. An open
 *                       (SPI_OpenHiSpeedDevice) takes channel "A" or "B",
 *                       any case, upper-cased in place, and leaves
 *                       divide-by-5 on until SPI_InitDevice turns it off.
 * Locations are decimal (a leading 0 too: 0257 is 257) or 0x hex, and
 * unique. An open gives a handle that is
 * never 0 and never reused in the process; opening an adapter this process
 * has open gives its handle again. VRX5120_GetDeviceBusPath gives "sim-0x"
 * and the adapter's location in hex: both channels of a high-speed adapter
 * have that of channel A.
 *
 * Handles: a transfer on an open handle reaches its adapter's registers,
 * which stay with the adapter after it is closed. A transfer on a handle
 * that is open but was never initialised successfully returns status 3,
 * device not opened, and changes nothing (the vendor's FTCSPI may send its
 * bytes regardless). A transfer, initialisation
 * or close on a handle that was never opened or is closed returns status 1,
 * invalid handle, and changes nothing, as FTCSPI does. Tests that call on
 * handles of their own opt out (VRXSIM_STRICT_HANDLES=0 or
 * vrxsim_strict_handles(0)): then a transfer on such a handle reaches a
 * register file of that handle's own, never saved. Initialising or closing
 * a handle that is not open is always status 1.
 *
 * Environment, read when the library is first used. A malformed value makes
 * every open fail with status 3, device not opened, its text (and stderr,
 * once) naming the variable and the character at fault
 * ("VRXSIM_FAIL=2:4x: STATUS character 4 ('x') is not a decimal digit");
 * adapters are then listed as by default. Numbers are decimal or 0x hex.
 *   VRXSIM_STATE=FILE  every adapter's registers kept across processes in
 *       FILE (format below). Unset: the per-user file that the vrx5120
 *       tool uses by default, %LOCALAPPDATA%\vrx5120\sim-state on Windows,
 *       $XDG_STATE_HOME/vrx5120/sim-state (else
 *       ~/.local/state/vrx5120/sim-state) elsewhere, full paths only, so
 *       that a VI, the tool and any other program see one chip; with no
 *       such place, private (said on stderr). VRXSIM_STATE=private: every
 *       adapter in memory, for this process alone (tests use it). An adapter's line is read when it is opened
 *       and written when it is closed, under a short lock of FILE.lock;
 *       from open to close the adapter is held through its own lock file,
 *       FILE.@0xLLLLLLLL.lock, which names the holder (process id and
 *       program) and also keeps its registers as they change (its
 *       journal), so that what was sent survives a process that ends
 *       without saving: the next open of that adapter takes them from
 *       there, as long as FILE still holds the adapter's line as that
 *       process found it at its open (the journal keeps a hash of it);
 *       otherwise (FILE removed, replaced, or saved by another process
 *       since) the journal is discarded, said once on stderr, and the
 *       registers come from FILE alone. A holder checks at every transfer
 *       and at its close that its lock file is still the one at its path:
 *       when it was removed and another process has taken the adapter
 *       since, that call fails with status 27 (its text says so), as does
 *       every later transfer on the handle, and the close saves nothing
 *       (status 4); when none has, the holder makes the lock file anew and
 *       goes on. FILE
 *       is replaced atomically (new file created exclusively beside it,
 *       flushed, renamed over it, folder flushed; its mode kept); a symlink
 *       is followed to its target, which is the file replaced; a path that
 *       names a descriptor (/dev/stdout) is refused; nothing is written when
 *       nothing changed; comments and other adapters' lines are kept as
 *       they are; at most 16 MiB. Adapters still open, or whose save
 *       failed, are saved when the process ends normally (Linux: at exit or
 *       when the library is unloaded). On Windows no file work is done when
 *       the DLL is unloaded (that runs under the loader lock): there the
 *       adapter's lock file holds its registers, and the next open of that
 *       adapter, in any process, takes them in.
 *       Opening an adapter that another process holds waits for it, says
 *       so once on stderr ("simulated FTCSPI: waiting for process 1234
 *       (vrx5120), which has adapter @0x00000101 of the state file FILE
 *       open"), and after VRXSIM_WAIT seconds fails with status 27, device
 *       in use, its text naming the holder; one held by another load of
 *       this library in this process fails at once. A FILE that is not of
 *       this format and version (an earlier one was keyed by handle) makes
 *       the open fail with status 3, and so does a FILE with no room beside
 *       it for the new file a save makes (a full disk); a save that fails
 *       makes the close fail with status 4: the adapter stays held by this
 *       process, its registers are kept and saved at its next close or
 *       (Linux) at the process's end; the text says where they are
 *       meanwhile (the adapter's lock file, or nowhere when that could not
 *       be written either), and the retry at the process's end says on
 *       stderr whether it succeeded. For both, SPI_GetErrorCodeString
 *       gives the reason for that status ("Device not opened: state file
 *       FILE:LINE: ...", "I/O error:
 *       the registers of adapter @0x00000101 were not saved to the state
 *       file: ..."), cut to fit the buffer, and stderr has it once.
 *   VRXSIM_WAIT=SECONDS  how long an open waits for an adapter another
 *       process holds (default 60; decimal, fractions allowed: 0.5).
 *   VRXSIM_RESET=1  every adapter this process opens starts from all 0 at
 *       its first open, whatever FILE held; other adapters' lines are kept.
 *   VRXSIM_LOG=FILE  every transfer appended to FILE as a line as it
 *       happens, one write per line: "write 0x01 0xb3" (command byte, then
 *       the data bytes), "read 0x97 -> 0x5a" (command byte, the byte read),
 *       with " (status N)" after one that failed. A FIFO is refused.
 *       Once a line could not be written, every close from then on gives
 *       status 4 saying so (the adapter closed and saved all the same).
 *   VRXSIM_FAIL=N:STATUS[,N:STATUS...]  the Nth transfer of this process
 *       (from 1) returns STATUS (not 0) and does nothing else.
 *   VRXSIM_STRICT_HANDLES=0  lenient handles (see above).
 *   VRXSIM_DEVICE_LOG=FILE  the device log (below).
 *   VRXSIM_ADAPTERS  the adapters (above).
 * VRXSIM_LOG and VRXSIM_FAIL count transfers only (not the device
 * functions). A log or lock file that cannot be written is said once on
 * stderr and never costs the registers. Every file of the simulator is
 * opened close-on-exec, at descriptor 3 or above.
 *
 * State file format, version 2 (text, '\n' or '\r\n' line ends):
 *   vrx5120-sim-state 2
 *   # simulated VRX5120 chips: @adapter location, registers 0x00..0x1f
 *   @0x00000101 00 b3 00 ... (32 registers, two hex digits each)
 * The first line is the header with the version; blank lines and lines
 * starting with '#' are comments; each other line is one adapter's: '@'
 * and its location (0x hex or decimal), then registers 0x00..0x1f; a UTF-8
 * byte order mark and blanks at line ends are taken, a NUL is refused. An
 * adapter with no line reads as all 0 (and gets a line only once it holds
 * something other than 0).
 *
 * Device log: every open, initialisation and close is kept (see
 * vrxsim_get_device_call) and, when VRXSIM_DEVICE_LOG names a file, appended
 * to it as a line at once, so that the log survives a killed process:
 *   open "VRX5120 Sim A"@0x00000101 -> 0x10000001
 *   init 0x10000001 divisor 5
 *   close 0x10000001
 * A failed call ends in " status N".
 *
 * Chip model: a write call whose command byte has bit 7 clear stores its
 * data bytes at the address in bits 4..0 and the next lower addresses (first
 * data byte at the named address, wrapping below 0x00 to 0x1f); a write with
 * bit 7 set changes nothing. A read call returns the named register in byte 0
 * of the read buffer and sets the returned count to 1. A call made to fail
 * changes no register and writes nothing into the caller's buffers.
 */
#ifndef VRX5120_SIM_H
#define VRX5120_SIM_H

/* Where neither _WIN32 nor __linux__ is defined (LabVIEW's "Import Shared
 * Library" reads it so), it includes nothing and defines its fixed-width
 * types itself. Every function is C (__cdecl); records are byte-packed. */
#if defined(_WIN32) || defined(__linux__)
#include <stdint.h>
#elif !defined(VRX5120_FIXED_WIDTH_TYPES)
#define VRX5120_FIXED_WIDTH_TYPES
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
#endif

#if defined(__linux__)
#ifndef __cdecl
#define __cdecl
#endif
#endif

/* For the library's definitions of these functions. */
#if defined(__linux__)
#define VRXSIM_API __attribute__((visibility("default")))
#else
#define VRXSIM_API
#endif

/* The adapter given when nothing else is configured. */
#define VRXSIM_DEFAULT_ADAPTER_NAME "VRX5120 Sim A"
#define VRXSIM_DEFAULT_ADAPTER_LOCATION 0x101u

#ifdef __cplusplus
extern "C" {
#endif

#define VRXSIM_REGISTERS 32
#define VRXSIM_MAX_DATA 16

enum vrxsim_kind { VRXSIM_WRITE = 0, VRXSIM_READ = 1 };

#pragma pack(push, 1)

/* One FTCSPI call as it arrived, 168 bytes, byte-packed with the room
 * that would align its fields given as reserved fields: every field sits
 * at a multiple of its size, so a cluster and a C compiler agree.
 * Arguments are numbered as in the call; a read's arg9 is 0 as expected.
 * read_value is set when status is 0. The buffer addresses tell buffer
 * sets apart. */
typedef struct vrxsim_call {
  uint32_t kind;                 /* offset   0: vrxsim_kind */
  uint32_t handle;               /* offset   4: argument 1 */
  uint32_t start_condition[4];   /* offset   8: argument 2, contents */
  uint32_t arg3;                 /* offset  24 */
  uint32_t arg4;                 /* offset  28 */
  uint32_t control_bits;         /* offset  32: argument 5 */
  uint32_t control_bytes;        /* offset  36: argument 7 */
  uint32_t arg8;                 /* offset  40 */
  uint32_t arg9;                 /* offset  44: write: data bits */
  uint32_t data_bits_to_read;    /* offset  48: read: argument 10 */
  uint32_t data_bytes;           /* offset  52: write: argument 11 */
  uint32_t wait_complete[4];     /* offset  56: write: argument 12, contents */
  uint32_t high_pins[8];         /* offset  72: argument 13, contents */
  uint32_t returned_on_entry;    /* offset 104: read: *argument 12 on entry */
  uint8_t control_byte;          /* offset 108: byte 0 of the control buffer */
  uint8_t data[VRXSIM_MAX_DATA]; /* offset 109: write: first data bytes sent */
  uint8_t read_value;            /* offset 125: read: byte delivered */
  uint8_t reserved0[2];          /* offset 126: 0 */
  uint32_t status;               /* offset 128: what the call returned */
  uint32_t reserved1;            /* offset 132: 0 */
  uint64_t control_buffer;       /* offset 136: its address */
  uint64_t data_buffer;          /* offset 144: write or read data's */
  uint64_t entry_ns;             /* offset 152: vrxsim_now_ns() on entry */
  uint64_t exit_ns;              /* offset 160: vrxsim_now_ns() on return */
} vrxsim_call;

enum vrxsim_device_kind {
  VRXSIM_DEVICE_OPEN = 0,
  VRXSIM_DEVICE_INIT = 1,
  VRXSIM_DEVICE_CLOSE = 2
};

#define VRXSIM_NAME_SIZE 64

/* One open, initialisation or close as it arrived, 84 bytes: handle 0
 * after an open that failed; location, for others than an open, the
 * handle's adapter's (or 0); the name cut to fit. */
typedef struct vrxsim_device_call {
  uint32_t kind;               /* offset  0: vrxsim_device_kind */
  uint32_t handle;             /* offset  4: open: the handle given, or 0 */
  uint32_t location;           /* offset  8: open: as asked; else its own */
  uint32_t divisor;            /* offset 12: init: the clock divisor */
  uint32_t status;             /* offset 16: what the call returned */
  char name[VRXSIM_NAME_SIZE]; /* offset 20: open: the name asked for */
} vrxsim_device_call;

#pragma pack(pop)

/* Clears the logs, every register file, pending failures and deviations.
 * Adapters and open handles stay. */
void __cdecl vrxsim_reset(void);
/* Monotonic clock of the timestamps, in nanoseconds. */
uint64_t __cdecl vrxsim_now_ns(void);
uint32_t __cdecl vrxsim_call_count(void);
/* Copies call number index (0 = oldest); returns 0, or -1 if out of range. */
int32_t __cdecl vrxsim_get_call(uint32_t index, vrxsim_call *out);
/* The register file a transfer on handle reaches (its adapter's when the
 * handle is open). */
void __cdecl vrxsim_get_registers(uint32_t handle,
                                  uint8_t out[VRXSIM_REGISTERS]);
void __cdecl vrxsim_set_registers(uint32_t handle,
                                  const uint8_t in[VRXSIM_REGISTERS]);
/* The nth transfer from now (1 = the next one) returns status and does
 * nothing else. Several may be pending. Device calls are not counted. */
void __cdecl vrxsim_fail_call(uint32_t nth, uint32_t status);
/* Every later FTCSPI transfer blocks its thread for good and changes
 * nothing: the registers hold exactly what was sent up to now. For a host
 * that saves them while it is being interrupted. The device functions still
 * answer, so that it can close its adapter. (Closing the adapter from
 * another thread does the same for that adapter: later transfers on its
 * handle get status 1.) */
void __cdecl vrxsim_halt(void);
/* Fixed arguments that differed from what the library must pass. */
uint32_t __cdecl vrxsim_deviation_count(void);
/* Description of the latest deviation, "" if none. Valid until reset. */
const char *__cdecl vrxsim_last_deviation(void);

/* Replaces the adapters by those of listing (syntax above; NULL: those of the
 * environment). Every open handle is closed, with no log entry (and, with
 * VRXSIM_STATE, its registers saved). Returns 0, or
 * -1 for a malformed list, which changes nothing. */
int32_t __cdecl vrxsim_set_adapters(const char *listing);
/* Number of adapters listed now, by both listings: a high-speed adapter
 * counts as its two channels. */
uint32_t __cdecl vrxsim_adapter_count(void);
/* Registers of adapter index (0 = first configured; a high-speed adapter's
 * channels A and B one after the other); -1 if there is none. */
int32_t __cdecl vrxsim_get_adapter_registers(uint32_t index,
                                             uint8_t out[VRXSIM_REGISTERS]);
int32_t __cdecl vrxsim_set_adapter_registers(
    uint32_t index, const uint8_t in[VRXSIM_REGISTERS]);
/* 1: a transfer on a handle that is not open returns status 1 (the
 * default). 0: it reaches a register file of its own. */
void __cdecl vrxsim_strict_handles(int32_t strict);
/* A handle that no adapter has, never 0 and never given before in the
 * process: a transfer on it reaches a register file of its own (all 0 at
 * first), strict handles or not, so that a chip of the caller's own needs
 * no lenient handles for everyone. Its registers are cleared by
 * vrxsim_reset like any handle's that is not open. */
uint32_t __cdecl vrxsim_private_handle(void);
/* Handles open now. */
uint32_t __cdecl vrxsim_open_count(void);
uint32_t __cdecl vrxsim_device_call_count(void);
/* Copies device call number index (0 = oldest); 0, or -1 if out of range. */
int32_t __cdecl vrxsim_get_device_call(uint32_t index, vrxsim_device_call *out);

#ifdef __cplusplus
}
#endif

#endif
