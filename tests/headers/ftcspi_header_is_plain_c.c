/* FTCSPI's header as a C host (and LabVIEW's header import) reads it: plain
 * C99, each function of the type a host calls it through. Built, never
 * run. */
#include "vrx5120/ftcspi.h"

typedef uint32_t(FTCSPI_CALL *open_ex_type)(char *, uint32_t, uint32_t *);
typedef uint32_t(FTCSPI_CALL *init_type)(uint32_t, uint32_t);
typedef uint32_t(FTCSPI_CALL *one_word_type)(uint32_t);

open_ex_type open_ex_address(void) { return &SPI_OpenEx; }
init_type init_address(void) { return &SPI_InitDevice; }
one_word_type close_address(void) { return &SPI_Close; }

#if defined(__linux__)
/* The names this project's libFTCSPI.so builds export. */
open_ex_type linux_open_ex_address(void) { return &ftcspi_open_ex; }
#else
typedef uint32_t(__stdcall *open_type)(uint32_t *);
open_type open_address(void) { return &SPI_Open; }
#endif
