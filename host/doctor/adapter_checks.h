#pragma once
// doctor's checks through FTCSPI, on every platform: the adapter listed,
// opened and initialised, the clock, a read-back of every register, and
// with --write-test one register written, read back and restored. Each
// adds its check to the report or throws Failure.
#include <cstdint>
#include <map>
#include <string>

#include "adapters/adapter_list.h"
#include "calls/session.h"
#include "doctor/report.h"
#include "ftcspi/spi_clock.h"
#include "run/command_run.h"

namespace vrxtool::doctor {

// The register --write-test writes: the phase word's bits 7..0 (0x07).
std::uint8_t write_test_register();

// The adapter --device names, or the only one. seen_on_bus: sysfs showed
// an adapter.
ListedAdapter check_listing(Report& report, const FtcspiDevices& ftcspi,
                            const std::string& device, bool seen_on_bus);
// Opens and initialises it through the run's connection.
void check_open(Report& report, CommandRun& run, const ListedAdapter& adapter,
                const SpiClock& clock);
void check_clock(Report& report, const FtcspiDevices& ftcspi,
                 const SpiClock& clock);
// Every register through read_reg (read_all 1); the values read.
std::map<std::uint8_t, std::uint8_t> check_read_back(Report& report,
                                                     Session& session);
void check_write(Report& report, Session& session, std::uint8_t before);

}  // namespace vrxtool::doctor
