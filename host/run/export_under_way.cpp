#include "run/export_under_way.h"

#include <atomic>

namespace vrxtool {

namespace {
// Read by the interrupting thread while the command's thread is inside.
std::atomic<const char*> under_way{nullptr};
}  // namespace

ExportUnderWay::ExportUnderWay(const char* name)
    : previous_(under_way.exchange(name)) {}

ExportUnderWay::~ExportUnderWay() { under_way.store(previous_); }

const char* export_under_way() { return under_way.load(); }

}  // namespace vrxtool
