/*
 * Turns FTCSPI's numeric status codes into typed constants for code and short English names for
 * messages. The enum and the name switch both take their numbers from the FTCSPI_* macros, so the
 * values themselves are defined elsewhere. A raw status can go straight to ftcspi_status_name,
 * whose result must be checked for nullptr before printing. ftcspi_status_has_text answers a
 * different question, whether FTCSPI's own error text covers the number: status 7 has a name here
 * but no text there. Everything is constexpr and keeps no state, so the assertions at the end
 * check it at compile time.
 */
#pragma once
// FTCSPI's status codes (vrx5120/ftcspi.h) as C++ constants, and a short
// name for each, for messages ("FTCSPI status 2, device not found"). 0-5 are
// also the USB driver's own codes, and its 6-19 pass through FTCSPI
// unchanged.
#include <cstdint>

#include "vrx5120/ftcspi.h"

namespace vrx::spi {

// Unscoped with a fixed 32-bit underlying type, so a constant converts to std::uint32_t by itself
// and compares directly with a status returned by a transfer, while the way back from a number
// needs a cast. It holds a selection of the codes: FTCSPI_INVALID_PARAMETER and
// FTCSPI_NO_COMMAND_SEQUENCE, for example, have a name in the switch below but no constant here.
enum FtcspiStatus : std::uint32_t {
  kFtcSuccess = FTCSPI_SUCCESS,
  kFtcInvalidHandle = FTCSPI_INVALID_HANDLE,
  kFtcDeviceNotFound = FTCSPI_DEVICE_NOT_FOUND,
  kFtcDeviceNotOpened = FTCSPI_DEVICE_NOT_OPENED,
  kFtcIoError = FTCSPI_IO_ERROR,
  kFtcInsufficientResources = FTCSPI_INSUFFICIENT_RESOURCES,
  // The numbering jumps here from 5 to 20; the gap belongs to the USB driver's codes 6 to 19,
  // which get no constants.
  kFtcFailedToCompleteCommand = FTCSPI_FAILED_TO_COMPLETE_COMMAND,
  kFtcFailedToSynchronizeDeviceMpsse =
      FTCSPI_FAILED_TO_SYNCHRONIZE_DEVICE_MPSSE,
  kFtcInvalidDeviceNameIndex = FTCSPI_INVALID_DEVICE_NAME_INDEX,
  kFtcNullDeviceNameBufferPointer = FTCSPI_NULL_DEVICE_NAME_BUFFER_POINTER,
  kFtcDeviceNameBufferTooSmall = FTCSPI_DEVICE_NAME_BUFFER_TOO_SMALL,
  kFtcInvalidDeviceName = FTCSPI_INVALID_DEVICE_NAME,
  kFtcInvalidLocationId = FTCSPI_INVALID_LOCATION_ID,
  kFtcDeviceInUse = FTCSPI_DEVICE_IN_USE,
  kFtcTooManyDevices = FTCSPI_TOO_MANY_DEVICES,
  kFtcNullChannelBufferPointer = FTCSPI_NULL_CHANNEL_BUFFER_POINTER,
  kFtcChannelBufferTooSmall = FTCSPI_CHANNEL_BUFFER_TOO_SMALL,
  kFtcInvalidChannel = FTCSPI_INVALID_CHANNEL,
  kFtcInvalidClockDivisor = FTCSPI_INVALID_CLOCK_DIVISOR,
  kFtcNullInputBufferPointer = FTCSPI_NULL_INPUT_BUFFER_POINTER,
  kFtcNullOutputPinsBufferPointer = FTCSPI_NULL_OUTPUT_PINS_BUFFER_POINTER,
  kFtcNullInitialConditionBufferPointer =
      FTCSPI_NULL_INITIAL_CONDITION_BUFFER_POINTER,
  kFtcNullWriteControlBufferPointer = FTCSPI_NULL_WRITE_CONTROL_BUFFER_POINTER,
  kFtcNullWriteDataBufferPointer = FTCSPI_NULL_WRITE_DATA_BUFFER_POINTER,
  kFtcNullWaitDataWriteBufferPointer =
      FTCSPI_NULL_WAIT_DATA_WRITE_BUFFER_POINTER,
  kFtcNullReadDataBufferPointer = FTCSPI_NULL_READ_DATA_BUFFER_POINTER,
  kFtcInvalidNumberControlBits = FTCSPI_INVALID_NUMBER_CONTROL_BITS,
  kFtcInvalidNumberControlBytes = FTCSPI_INVALID_NUMBER_CONTROL_BYTES,
  kFtcNumberControlBytesTooSmall = FTCSPI_NUMBER_CONTROL_BYTES_TOO_SMALL,
  kFtcInvalidNumberWriteDataBits = FTCSPI_INVALID_NUMBER_WRITE_DATA_BITS,
  kFtcInvalidNumberWriteDataBytes = FTCSPI_INVALID_NUMBER_WRITE_DATA_BYTES,
  kFtcNumberWriteDataBytesTooSmall = FTCSPI_NUMBER_WRITE_DATA_BYTES_TOO_SMALL,
  kFtcInvalidNumberReadDataBits = FTCSPI_INVALID_NUMBER_READ_DATA_BITS,
  kFtcInvalidInitClockPinState = FTCSPI_INVALID_INIT_CLOCK_PIN_STATE,
  kFtcInvalidChipSelectPin = FTCSPI_INVALID_CHIP_SELECT_PIN,
  kFtcInvalidDataWriteCompletePin = FTCSPI_INVALID_DATA_WRITE_COMPLETE_PIN,
  kFtcDataWriteCompleteTimeout = FTCSPI_DATA_WRITE_COMPLETE_TIMEOUT,
  kFtcInvalidConfigurationHigherGpioPin =
      FTCSPI_INVALID_CONFIGURATION_HIGHER_GPIO_PIN,
  kFtcNullLanguageCodeBufferPointer = FTCSPI_NULL_LANGUAGE_CODE_BUFFER_POINTER,
  kFtcNullErrorMessageBufferPointer = FTCSPI_NULL_ERROR_MESSAGE_BUFFER_POINTER,
  kFtcErrorMessageBufferTooSmall = FTCSPI_ERROR_MESSAGE_BUFFER_TOO_SMALL,
  kFtcInvalidLanguageCode = FTCSPI_INVALID_LANGUAGE_CODE,
  kFtcInvalidStatusCode = FTCSPI_INVALID_STATUS_CODE,
};

// Lower-case name of a status, or nullptr for a number FTCSPI does not use.
constexpr const char* ftcspi_status_name(std::uint32_t status) {
  // Switches on the raw number with the macros as labels, not on the enum, so codes without a
  // constant are named too. Case labels must differ, so a macro that took a number already listed,
  // say 16, would stop the build. The strings are literals: the caller may keep the pointer and
  // must not free it.
  switch (status) {
    case FTCSPI_SUCCESS:
      return "success";
    case FTCSPI_INVALID_HANDLE:
      return "invalid handle";
    case FTCSPI_DEVICE_NOT_FOUND:
      return "device not found";
    case FTCSPI_DEVICE_NOT_OPENED:
      return "device not opened";
    case FTCSPI_IO_ERROR:
      return "I/O error";
    case FTCSPI_INSUFFICIENT_RESOURCES:
      return "insufficient resources";
    case FTCSPI_INVALID_PARAMETER:
      return "invalid parameter";
    // From here to 19 the labels are plain numbers, the driver's codes that FTCSPI passes on.
    case 7:
      return "invalid baud rate";
    // Eight codes share one name, so the text alone cannot tell 8 from 15; a message needs the
    // number beside it to keep them apart.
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
    case FTCSPI_FAILED_TO_COMPLETE_COMMAND:
      return "failed to complete command";
    case FTCSPI_FAILED_TO_SYNCHRONIZE_DEVICE_MPSSE:
      return "failed to synchronize device MPSSE";
    case FTCSPI_INVALID_DEVICE_NAME_INDEX:
      return "invalid device name index";
    case FTCSPI_NULL_DEVICE_NAME_BUFFER_POINTER:
      return "null device name buffer pointer";
    case FTCSPI_DEVICE_NAME_BUFFER_TOO_SMALL:
      return "device name buffer too small";
    case FTCSPI_INVALID_DEVICE_NAME:
      return "invalid device name";
    case FTCSPI_INVALID_LOCATION_ID:
      return "invalid location ID";
    case FTCSPI_DEVICE_IN_USE:
      return "device in use";
    case FTCSPI_TOO_MANY_DEVICES:
      return "too many devices";
    case FTCSPI_NULL_CHANNEL_BUFFER_POINTER:
      return "null channel buffer pointer";
    case FTCSPI_CHANNEL_BUFFER_TOO_SMALL:
      return "channel buffer too small";
    case FTCSPI_INVALID_CHANNEL:
      return "invalid channel";
    case FTCSPI_INVALID_TIMER_VALUE:
      return "invalid timer value";
    case FTCSPI_INVALID_CLOCK_DIVISOR:
      return "invalid clock divisor";
    case FTCSPI_NULL_INPUT_BUFFER_POINTER:
      return "null input buffer pointer";
    case FTCSPI_NULL_CHIP_SELECT_BUFFER_POINTER:
      return "null chip select buffer pointer";
    case FTCSPI_NULL_INPUT_OUTPUT_BUFFER_POINTER:
      return "null input output buffer pointer";
    case FTCSPI_NULL_OUTPUT_PINS_BUFFER_POINTER:
      return "null output pins buffer pointer";
    case FTCSPI_NULL_INITIAL_CONDITION_BUFFER_POINTER:
      return "null initial condition buffer pointer";
    case FTCSPI_NULL_WRITE_CONTROL_BUFFER_POINTER:
      return "null write control buffer pointer";
    case FTCSPI_NULL_WRITE_DATA_BUFFER_POINTER:
      return "null write data buffer pointer";
    case FTCSPI_NULL_WAIT_DATA_WRITE_BUFFER_POINTER:
      return "null wait data write buffer pointer";
    case FTCSPI_NULL_READ_DATA_BUFFER_POINTER:
      return "null read data buffer pointer";
    case FTCSPI_NULL_READ_COMMANDS_DATA_BUFFER_POINTER:
      return "null read commands data buffer pointer";
    case FTCSPI_INVALID_NUMBER_CONTROL_BITS:
      return "invalid number of control bits";
    case FTCSPI_INVALID_NUMBER_CONTROL_BYTES:
      return "invalid number of control bytes";
    case FTCSPI_NUMBER_CONTROL_BYTES_TOO_SMALL:
      return "number of control bytes too small";
    case FTCSPI_INVALID_NUMBER_WRITE_DATA_BITS:
      return "invalid number of write data bits";
    case FTCSPI_INVALID_NUMBER_WRITE_DATA_BYTES:
      return "invalid number of write data bytes";
    case FTCSPI_NUMBER_WRITE_DATA_BYTES_TOO_SMALL:
      return "number of write data bytes too small";
    case FTCSPI_INVALID_NUMBER_READ_DATA_BITS:
      return "invalid number of read data bits";
    case FTCSPI_INVALID_INIT_CLOCK_PIN_STATE:
      return "invalid initial clock pin state";
    case FTCSPI_INVALID_CHIP_SELECT_PIN:
      return "invalid chip select pin";
    case FTCSPI_INVALID_DATA_WRITE_COMPLETE_PIN:
      return "invalid data write complete pin";
    case FTCSPI_DATA_WRITE_COMPLETE_TIMEOUT:
      return "data write complete timeout";
    case FTCSPI_INVALID_CONFIGURATION_HIGHER_GPIO_PIN:
      return "invalid configuration of higher GPIO pin";
    case FTCSPI_COMMAND_SEQUENCE_BUFFER_FULL:
      return "command sequence buffer full";
    case FTCSPI_NO_COMMAND_SEQUENCE:
      return "no command sequence";
    case FTCSPI_NULL_CLOSE_FINAL_STATE_BUFFER_POINTER:
      return "null close final state buffer pointer";
    case FTCSPI_NULL_DLL_VERSION_BUFFER_POINTER:
      return "null DLL version buffer pointer";
    case FTCSPI_DLL_VERSION_BUFFER_TOO_SMALL:
      return "DLL version buffer too small";
    case FTCSPI_NULL_LANGUAGE_CODE_BUFFER_POINTER:
      return "null language code buffer pointer";
    case FTCSPI_NULL_ERROR_MESSAGE_BUFFER_POINTER:
      return "null error message buffer pointer";
    case FTCSPI_ERROR_MESSAGE_BUFFER_TOO_SMALL:
      return "error message buffer too small";
    case FTCSPI_INVALID_LANGUAGE_CODE:
      return "invalid language code";
    case FTCSPI_INVALID_STATUS_CODE:
      return "invalid status code";
    // Reached by any unlisted number, such as 66 or 0xffffffff. The nullptr lets a caller tell an
    // unknown status from a named one, but passing it on to a %s or a stream would be undefined
    // behaviour.
    default:
      return nullptr;
  }
}

// The statuses SPI_GetErrorCodeString has a text for: 0..5 and 20..65. Any
// other, the USB driver's 6..19 among them, gives the text
// kFtcspiUnknownStatusText with the number after it ("unknown status code
// 66") and kFtcInvalidStatusCode; the FTCSPI on libftdi1 and the simulated
// one answer so both.
constexpr bool ftcspi_status_has_text(std::uint32_t status) {
  // Two closed ranges; the first needs no lower check because the status is unsigned. For 6, 6 <=
  // 5 fails and 6 >= 20 fails, so the result is false; 20 passes the second range. A negative
  // value converted to unsigned becomes huge and fails both.
  return status <= FTCSPI_INSUFFICIENT_RESOURCES ||
         (status >= FTCSPI_FAILED_TO_COMPLETE_COMMAND &&
          status <= FTCSPI_INVALID_STATUS_CODE);
}
// The trailing space is part of the text, so the number is appended directly. As an array its size
// is known at compile time: 20 characters and the terminator, 21 bytes.
inline constexpr char kFtcspiUnknownStatusText[] = "unknown status code ";

// Reading through a null pointer is not a constant expression, so this also fails to compile if
// the status loses its name.
static_assert(ftcspi_status_name(kFtcDeviceNotFound)[0] == 'd');
// Tests the edges of the gap and the upper end: 6 and 19 lie just inside the gap, 20 just after it
// and 66 just past the last code. Moving either range by one at these points breaks the build.
static_assert(!ftcspi_status_has_text(6) && !ftcspi_status_has_text(19) &&
              ftcspi_status_has_text(20) && !ftcspi_status_has_text(66));
// The number after the last code must stay unnamed. A new code added there has to move this
// assertion, the upper bound in ftcspi_status_has_text and the check of 66 together.
static_assert(ftcspi_status_name(FTCSPI_INVALID_STATUS_CODE + 1) == nullptr);

}  // namespace vrx::spi
