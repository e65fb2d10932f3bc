/*
 * The Linux FTCSPI's own export beside FTCSPI's functions: the USB bus path
 * of the physical adapter behind a listed entry ("1-2.3"), so that two
 * entries with the same path are channels of one adapter. Index as in the
 * latest count listing; statuses as ftcspi_get_device_name_loc_id gives
 * them (22 no such index, 23 null buffer, 24 buffer too small, 2 nothing
 * listed). C or C++.
 */
#ifndef VRX5120_FTDI_BUS_PATH_H
#define VRX5120_FTDI_BUS_PATH_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
uint32_t vrx5120_get_device_bus_path(uint32_t device_index, char *bus_path,
                                     uint32_t buffer_size);
#ifdef __cplusplus
}
#endif
typedef __typeof__(&vrx5120_get_device_bus_path) vrx5120_get_device_bus_path_fn;
#define VRX5120_BUS_PATH_NAME "vrx5120_get_device_bus_path"
#endif
