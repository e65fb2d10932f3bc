#pragma once
// The kernel's usbdevfs as the emulated adapters' device nodes answer it,
// through umockdev's ioctl handler: URBs submitted, completed by the
// emulated chip and reaped; interfaces claimed and released; the serial
// driver detached and attached again. Runs in umockdev's ioctl thread and
// serves every process of the test bed (the test and its children).
#include <umockdev.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ftdi/usb_emulator/bed/emulator_state.h"

namespace vrx::ftdi::emulator {

class UrbServer {
 public:
  explicit UrbServer(EmulatorState& state);
  ~UrbServer();
  UrbServer(const UrbServer&) = delete;
  UrbServer& operator=(const UrbServer&) = delete;

  UMockdevIoctlBase* handler() { return handler_; }

 private:
  struct Urb {
    UMockdevIoctlData* urb = nullptr;
    UMockdevIoctlData* buffer = nullptr;
    std::uint8_t type = 0;
    std::uint8_t endpoint = 0;
    std::size_t length = 0;
    Bytes packets;  // IN data as sent, modem-status bytes included
    Bytes payload;  // IN data without them
    std::uint32_t packet_count = 0;
    int status = 0;
    int actual = 0;
    bool done = false;
    int adapter = -1;
    Clock::time_point ready_at{};  // not reaped (nor served) before
  };
  struct Client {
    std::uint32_t id = 0;
    std::list<Urb> urbs;  // submitted, not reaped, in submission order
    std::set<std::pair<int, int>> claimed;  // adapter, interface
  };

  static gboolean on_ioctl(UMockdevIoctlBase* handler,
                           UMockdevIoctlClient* client, gpointer self);
  static void on_vanished(UMockdevIoctlBase* handler,
                          UMockdevIoctlClient* client, gpointer self);
  // Each returns the errno to complete with (0: success).
  int handle(UMockdevIoctlClient* client, Client& state, unsigned long request,
             UMockdevIoctlData* arg, bool& reply_set);
  int submit(Client& state, UMockdevIoctlData* arg, PluggedAdapter& plugged,
             int index);
  int reap(Client& state, UMockdevIoctlData* arg, const std::string& node);
  int discard(Client& state, UMockdevIoctlData* arg);
  int interface_request(Client& state, unsigned long request,
                        UMockdevIoctlData* arg, PluggedAdapter& plugged,
                        int index);
  void progress(Client& state, const std::string& node);
  void finish(Urb& urb);
  void record(UsbEvent event, const Client& state,
              Clock::time_point at = Clock::now());
  static void release(Urb& urb);

  EmulatorState& state_;
  UMockdevIoctlBase* handler_;
  std::map<UMockdevIoctlClient*, Client> clients_;
  // Reaped URBs, let go once the reap is completed.
  std::vector<Urb> reaped_;
};

}  // namespace vrx::ftdi::emulator
