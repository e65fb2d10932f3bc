#pragma once
// doctor's checks from sysfs, before FTCSPI opens anything (Linux, with an
// FTCSPI on libftdi1): the adapters on the bus, access to them, their
// serial ports. Each adds its check to the report or throws Failure.
#include <vector>

#include "doctor/linux/usb_bus.h"
#include "doctor/report.h"

namespace vrxtool::doctor {

// The adapters found; Failure (kDoctorNotOnBus) when there is none.
std::vector<BusAdapter> check_bus(Report& report);
void check_access(Report& report, const std::vector<BusAdapter>& adapters);
void check_serial_ports(Report& report,
                        const std::vector<BusAdapter>& adapters);

}  // namespace vrxtool::doctor
