#pragma once
// A record placed so that its last byte is the last byte before an
// inaccessible page: any access past its end faults. The bytes before it on
// its page hold a canary so that a stray write in front of it shows too.
// read_only() makes the record's own page read-only, for records an export
// must never write.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vrxtest {

class GuardPages {
 public:
  GuardPages() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<std::uint8_t*>(VirtualAlloc(
        nullptr, 2 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (base_ == nullptr) throw std::runtime_error("VirtualAlloc");
    DWORD old = 0;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
#else
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<std::uint8_t*>(p);
    mprotect(base_ + page_, page_, PROT_NONE);
#endif
  }
  ~GuardPages() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, 2 * page_);
#endif
  }
  GuardPages(const GuardPages&) = delete;
  GuardPages& operator=(const GuardPages&) = delete;

  std::uint8_t* first_page() const { return base_; }
  std::size_t page_size() const { return page_; }
  void protect_first_page(bool writable) {
#ifdef _WIN32
    DWORD old = 0;
    VirtualProtect(base_, page_, writable ? PAGE_READWRITE : PAGE_READONLY,
                   &old);
#else
    mprotect(base_, page_, writable ? PROT_READ | PROT_WRITE : PROT_READ);
#endif
  }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t page_ = 0;
};

inline constexpr std::uint8_t kCanary = 0xa5;

template <typename T>
class GuardedRecord {
 public:
  explicit GuardedRecord(const T& initial = T{}) {
    std::memset(pages_.first_page(), kCanary, pages_.page_size());
    record_ = reinterpret_cast<T*>(pages_.first_page() + pages_.page_size() -
                                   sizeof(T));
    std::memcpy(static_cast<void*>(record_), &initial, sizeof(T));
  }
  ~GuardedRecord() { pages_.protect_first_page(true); }

  T* get() { return record_; }
  T* operator->() { return record_; }
  T value() const {
    T copy;
    std::memcpy(static_cast<void*>(&copy), record_, sizeof(T));
    return copy;
  }
  void read_only() { pages_.protect_first_page(false); }

  // True while no byte in front of the record has changed.
  bool canary_intact() const {
    const std::uint8_t* p = pages_.first_page();
    const std::size_t before = pages_.page_size() - sizeof(T);
    for (std::size_t i = 0; i < before; ++i)
      if (p[i] != kCanary) return false;
    return true;
  }

 private:
  GuardPages pages_;
  T* record_ = nullptr;
};

}  // namespace vrxtest
