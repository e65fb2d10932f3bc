#pragma once
// FTCSPI status codes (version 2.0 numbering) and a short name for each, for
// messages ("FTCSPI status 2, device not found"). 0-5 are also D2XX's own
// codes, and D2XX's 6-19 pass through FTCSPI unchanged.
#include <cstdint>

namespace vrx::spi {

enum FtcspiStatus : std::uint32_t {
  kFtcSuccess = 0,
  kFtcInvalidHandle = 1,
  kFtcDeviceNotFound = 2,
  kFtcDeviceNotOpened = 3,
  kFtcIoError = 4,
  kFtcInsufficientResources = 5,
  kFtcFailedToCompleteCommand = 20,
  kFtcFailedToSynchronizeDeviceMpsse = 21,
  kFtcInvalidDeviceNameIndex = 22,
  kFtcNullDeviceNameBufferPointer = 23,
  kFtcDeviceNameBufferTooSmall = 24,
  kFtcInvalidDeviceName = 25,
  kFtcInvalidLocationId = 26,
  kFtcDeviceInUse = 27,
  kFtcTooManyDevices = 28,
  kFtcInvalidClockDivisor = 33,
  kFtcNullInputBufferPointer = 34,
  kFtcNullOutputPinsBufferPointer = 37,
  kFtcNullInitialConditionBufferPointer = 38,
  kFtcNullWriteControlBufferPointer = 39,
  kFtcNullWriteDataBufferPointer = 40,
  kFtcNullWaitDataWriteBufferPointer = 41,
  kFtcNullReadDataBufferPointer = 42,
  kFtcInvalidNumberControlBits = 44,
  kFtcInvalidNumberControlBytes = 45,
  kFtcNumberControlBytesTooSmall = 46,
  kFtcInvalidNumberWriteDataBits = 47,
  kFtcInvalidNumberWriteDataBytes = 48,
  kFtcNumberWriteDataBytesTooSmall = 49,
  kFtcInvalidNumberReadDataBits = 50,
  kFtcInvalidInitClockPinState = 51,
  kFtcInvalidChipSelectPin = 52,
  kFtcInvalidDataWriteCompletePin = 53,
  kFtcDataWriteCompleteTimeout = 54,
  kFtcInvalidConfigurationHigherGpioPin = 55,
  kFtcNullLanguageCodeBufferPointer = 61,
  kFtcNullErrorMessageBufferPointer = 62,
  kFtcErrorMessageBufferTooSmall = 63,
  kFtcInvalidLanguageCode = 64,
  kFtcInvalidStatusCode = 65,
};

// Lower-case name of a status, or nullptr for a number FTCSPI does not use.
constexpr const char* ftcspi_status_name(std::uint32_t status) {
  switch (status) {
    case 0:
      return "success";
    case 1:
      return "invalid handle";
    case 2:
      return "device not found";
    case 3:
      return "device not opened";
    case 4:
      return "I/O error";
    case 5:
      return "insufficient resources";
    case 6:
      return "invalid parameter";
    case 7:
      return "invalid baud rate";
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return "EEPROM or device write error";
    case 16:
      return "invalid arguments";
    case 17:
      return "not supported";
    case 18:
      return "other error";
    case 19:
      return "device list not ready";
    case 20:
      return "failed to complete command";
    case 21:
      return "failed to synchronize device MPSSE";
    case 22:
      return "invalid device name index";
    case 23:
      return "null device name buffer pointer";
    case 24:
      return "device name buffer too small";
    case 25:
      return "invalid device name";
    case 26:
      return "invalid location ID";
    case 27:
      return "device in use";
    case 28:
      return "too many devices";
    case 29:
      return "null channel buffer pointer";
    case 30:
      return "channel buffer too small";
    case 31:
      return "invalid channel";
    case 32:
      return "invalid timer value";
    case 33:
      return "invalid clock divisor";
    case 34:
      return "null input buffer pointer";
    case 35:
      return "null chip select buffer pointer";
    case 36:
      return "null input output buffer pointer";
    case 37:
      return "null output pins buffer pointer";
    case 38:
      return "null initial condition buffer pointer";
    case 39:
      return "null write control buffer pointer";
    case 40:
      return "null write data buffer pointer";
    case 41:
      return "null wait data write buffer pointer";
    case 42:
      return "null read data buffer pointer";
    case 43:
      return "null read commands data buffer pointer";
    case 44:
      return "invalid number of control bits";
    case 45:
      return "invalid number of control bytes";
    case 46:
      return "number of control bytes too small";
    case 47:
      return "invalid number of write data bits";
    case 48:
      return "invalid number of write data bytes";
    case 49:
      return "number of write data bytes too small";
    case 50:
      return "invalid number of read data bits";
    case 51:
      return "invalid initial clock pin state";
    case 52:
      return "invalid chip select pin";
    case 53:
      return "invalid data write complete pin";
    case 54:
      return "data write complete timeout";
    case 55:
      return "invalid configuration of higher GPIO pin";
    case 56:
      return "command sequence buffer full";
    case 57:
      return "no command sequence";
    case 58:
      return "null close final state buffer pointer";
    case 59:
      return "null DLL version buffer pointer";
    case 60:
      return "DLL version buffer too small";
    case 61:
      return "null language code buffer pointer";
    case 62:
      return "null error message buffer pointer";
    case 63:
      return "error message buffer too small";
    case 64:
      return "invalid language code";
    case 65:
      return "invalid status code";
    default:
      return nullptr;
  }
}

static_assert(ftcspi_status_name(kFtcDeviceNotFound)[0] == 'd');
static_assert(ftcspi_status_name(66) == nullptr);

}  // namespace vrx::spi
